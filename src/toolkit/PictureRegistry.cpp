/*
 * Holds the file and clipboard registrations in a function-local static created on first use, so
 * libraries can register during startup in any order. Extensions are stored and compared in lower
 * case, and a new registration replaces any earlier one for the same extension or clipboard
 * format. Lookups return copies, and none of these functions takes a lock.
 */
#include "toolkit/PictureRegistry.h"

#include <algorithm>
#include <cctype>
#include <vector>

namespace glimmo {
namespace {

struct Registry {
    std::vector<TFileFormat> files;
    std::vector<TClipboardFormat> clipboard;
};

Registry& registry() {
    static Registry instance;
    return instance;
}

std::string lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

}  // namespace

void TPicture::RegisterFileFormat(const std::string& extension, const std::string& description,
                                  const std::string& className, TGraphicFactory create) {
    auto& files = registry().files;
    // Registering "PNG" after "png" drops the first entry and appends the new one, so each
    // extension appears once.
    std::erase_if(files, [&](const TFileFormat& f) { return f.extension == lower(extension); });
    files.push_back({lower(extension), description, className, std::move(create)});
}

void TPicture::RegisterClipboardFormat(unsigned format, const std::string& className,
                                       TGraphicFactory create) {
    auto& formats = registry().clipboard;
    std::erase_if(formats, [&](const TClipboardFormat& f) { return f.format == format; });
    formats.push_back({format, className, std::move(create)});
}

void TPicture::UnregisterGraphicClass(const std::string& className) {
    std::erase_if(registry().files, [&](const auto& f) { return f.className == className; });
    std::erase_if(registry().clipboard, [&](const auto& f) { return f.className == className; });
}

std::optional<TFileFormat> TPicture::FindFileFormat(const std::string& extension) {
    for (const auto& f : registry().files)
        if (f.extension == lower(extension)) return f;
    return std::nullopt;
}

std::optional<TClipboardFormat> TPicture::FindClipboardFormat(unsigned format) {
    for (const auto& f : registry().clipboard)
        if (f.format == format) return f;
    return std::nullopt;
}

}  // namespace glimmo
