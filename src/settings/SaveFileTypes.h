// The seven file types of the save dialog, in its order, with what each one writes: the
// one table that the options rules, the save dialog, the save pipeline and the command
// line share. Plain C++, no Qt.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

namespace glimmo {

// A type's number is its 1-based filter index in the save dialog, the value stored in
// LastFilter, and what --type takes.
enum class TSaveFileType : uint8_t {
    MonoBitmap = 1,
    Color16Bitmap = 2,
    Color256Bitmap = 3,
    FullColorBitmap = 4,
    Jpeg = 5,
    Color256Png = 6,
    FullColorPng = 7,
};

// Which encoder writes a type; the options page of a type is the one of its encoder.
enum class TSaveEncoder : uint8_t { Bitmap, Jpeg, Png };

struct TSaveFileTypeInfo {
    TSaveFileType Type;
    const char* Description;  // the dialog's entry, UTF-8
    const char* Patterns;     // the dialog's name patterns, ';' between them
    const char* Extension;    // what a chosen name without an extension receives
    int Depth;                // bits per pixel of the file
    TSaveEncoder Encoder;
};

inline constexpr std::array<TSaveFileTypeInfo, 7> SaveFileTypes{{
    {TSaveFileType::MonoBitmap, "モノクロビットマップ (*.bmp)", "*.bmp", ".bmp", 1,
     TSaveEncoder::Bitmap},
    {TSaveFileType::Color16Bitmap, "16色ビットマップ (*.bmp)", "*.bmp", ".bmp", 4,
     TSaveEncoder::Bitmap},
    {TSaveFileType::Color256Bitmap, "256色ビットマップ (*.bmp)", "*.bmp", ".bmp", 8,
     TSaveEncoder::Bitmap},
    {TSaveFileType::FullColorBitmap, "フルカラービットマップ (*.bmp)", "*.bmp", ".bmp", 24,
     TSaveEncoder::Bitmap},
    {TSaveFileType::Jpeg, "JPEG(*.JPG,*.JPEG)", "*.JPG;*.JPEG", ".jpg", 24, TSaveEncoder::Jpeg},
    {TSaveFileType::Color256Png, "256色PNG(*.PNG)", "*.PNG", ".png", 8, TSaveEncoder::Png},
    {TSaveFileType::FullColorPng, "フルカラーPNG(*.PNG)", "*.PNG", ".png", 24, TSaveEncoder::Png},
}};
// Every entry sits at its number's place: SaveFileTypeInfo indexes by it.
static_assert([] {
    for (size_t i = 0; i < SaveFileTypes.size(); ++i)
        if (static_cast<size_t>(SaveFileTypes[i].Type) != i + 1) return false;
    return true;
}());

inline int SaveFileTypeNumber(TSaveFileType type) {
    return static_cast<int>(type);
}
inline const TSaveFileTypeInfo& SaveFileTypeInfo(TSaveFileType type) {
    return SaveFileTypes[static_cast<size_t>(SaveFileTypeNumber(type) - 1)];
}

// The type of a dialog filter index or a --type number; none outside 1..7.
std::optional<TSaveFileType> SaveFileTypeOfNumber(int number);
// The dialog's first type for a stored LastFilter, whatever number the store held: below 1
// the first type, above 7 the last.
TSaveFileType StoredSaveFileType(int32_t lastFilter);
// The type a name's extension asks for, whatever its case: .bmp a 24-bit bitmap, .jpg or
// .jpeg JPEG, .png a 24-bit PNG; none for any other name.
std::optional<TSaveFileType> SaveFileTypeForName(const std::string& fileName);

}  // namespace glimmo
