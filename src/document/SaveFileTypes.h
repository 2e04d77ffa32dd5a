// The seven file types of the save dialog, by their filter index, and the type a file name
// asks for. Plain C++: the command line's option parser uses them too.
#pragma once

#include <string>

namespace glimmo {

// Filter indexes of the save dialog, 1-based.
enum TSaveFileType : int {
    sftMonoBitmap = 1,
    sft16ColorBitmap = 2,
    sft256ColorBitmap = 3,
    sftFullColorBitmap = 4,
    sftJpeg = 5,
    sft256ColorPng = 6,
    sftFullColorPng = 7,
};
inline constexpr int SaveFileTypeCount = 7;

// The type a name's extension asks for, whatever its case: .bmp a 24-bit bitmap, .jpg or
// .jpeg JPEG, .png a 24-bit PNG; 0 for any other name.
int SaveFileTypeForName(const std::string& fileName);

}  // namespace glimmo
