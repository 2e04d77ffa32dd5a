/*
 * Maps a file name's extension, in any case, to a save type's filter index, or to 0.
 */
#include "document/SaveFileTypes.h"

#include <algorithm>
#include <cctype>

namespace glimmo {

int SaveFileTypeForName(const std::string& fileName) {
    const size_t slash = fileName.rfind('/');
    const size_t dot = fileName.rfind('.');
    // A dot before the last slash, as in "a.d/shot", belongs to a folder, so the name gets 0.
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return 0;
    std::string extension = fileName.substr(dot + 1);
    // The cast through unsigned char keeps tolower defined for bytes above 127.
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (extension == "bmp") return sftFullColorBitmap;
    if (extension == "jpg" || extension == "jpeg") return sftJpeg;
    if (extension == "png") return sftFullColorPng;
    return 0;
}

}  // namespace glimmo
