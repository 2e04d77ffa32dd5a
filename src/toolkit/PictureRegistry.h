// The picture-format registry: which graphic class reads a file extension or a clipboard
// format. Libraries register their classes when the program starts.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "toolkit/Graphic.h"

namespace glimmo {

using TGraphicFactory = std::function<std::unique_ptr<TGraphic>()>;

struct TFileFormat {
    std::string extension;  // without the dot, compared without regard to case
    std::string description;
    std::string className;
    TGraphicFactory create;
};

struct TClipboardFormat {
    unsigned format = 0;
    std::string className;
    TGraphicFactory create;
};

class TPicture {
  public:
    static void RegisterFileFormat(const std::string& extension, const std::string& description,
                                   const std::string& className, TGraphicFactory create);
    static void RegisterClipboardFormat(unsigned format, const std::string& className,
                                        TGraphicFactory create);
    // Removes every file and clipboard registration of the class.
    static void UnregisterGraphicClass(const std::string& className);

    static std::optional<TFileFormat> FindFileFormat(const std::string& extension);
    static std::optional<TClipboardFormat> FindClipboardFormat(unsigned format);
};

}  // namespace glimmo
