// The number and file-name conversions of the save file types: the only places where a
// number becomes a type.
#include "settings/SaveFileTypes.h"

#include <algorithm>
#include <cctype>

namespace glimmo {

// Valid numbers run from 1 to the table's size. The cast depends on the enum values equalling
// those numbers, which the header's static_assert checks.
std::optional<TSaveFileType> SaveFileTypeOfNumber(int number) {
    if (number < 1 || number > static_cast<int>(SaveFileTypes.size())) return std::nullopt;
    return static_cast<TSaveFileType>(number);
}

// Clamps instead of failing: a stored 0 gives MonoBitmap and a stored 9 gives FullColorPng.
TSaveFileType StoredSaveFileType(int32_t lastFilter) {
    return static_cast<TSaveFileType>(
        std::clamp<int32_t>(lastFilter, 1, static_cast<int32_t>(SaveFileTypes.size())));
}

std::optional<TSaveFileType> SaveFileTypeForName(const std::string& fileName) {
    const size_t slash = fileName.rfind('/');
    const size_t dot = fileName.rfind('.');
    // A dot before the last slash belongs to a folder name, so "dir.v/file" has no extension.
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return std::nullopt;
    std::string extension = fileName.substr(dot + 1);
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (extension == "bmp") return TSaveFileType::FullColorBitmap;
    if (extension == "jpg" || extension == "jpeg") return TSaveFileType::Jpeg;
    if (extension == "png") return TSaveFileType::FullColorPng;
    return std::nullopt;
}

}  // namespace glimmo
