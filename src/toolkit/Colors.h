// Colour values as the program stores them: 0x00BBGGRR for an RGB colour, 0x800000nn for
// system colour nn, clNone for no colour; their names and their text forms.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace glimmo {

using TColor = int32_t;

inline constexpr TColor clBlack = 0x000000, clMaroon = 0x000080, clGreen = 0x008000,
                        clOlive = 0x008080, clNavy = 0x800000, clPurple = 0x800080,
                        clTeal = 0x808000, clGray = 0x808080, clSilver = 0xC0C0C0, clRed = 0x0000FF,
                        clLime = 0x00FF00, clYellow = 0x00FFFF, clBlue = 0xFF0000,
                        clFuchsia = 0xFF00FF, clAqua = 0xFFFF00, clWhite = 0xFFFFFF,
                        clNone = 0x1FFFFFFF;

inline constexpr TColor clSystemColor = static_cast<TColor>(0x80000000u);
inline constexpr int SystemColorCount = 25;  // indices 0 (clScrollBar) to 24 (clInfoBk)
inline constexpr TColor clBtnFace = clSystemColor | 15;
inline constexpr TColor clWindow = clSystemColor | 5;
inline constexpr TColor clWindowText = clSystemColor | 8;
inline constexpr TColor clHighlight = clSystemColor | 13;

inline constexpr TColor RGBColor(uint8_t red, uint8_t green, uint8_t blue) {
    return static_cast<TColor>(red | (green << 8) | (blue << 16));
}
inline constexpr uint8_t GetRValue(TColor c) {
    return static_cast<uint8_t>(c);
}
inline constexpr uint8_t GetGValue(TColor c) {
    return static_cast<uint8_t>(c >> 8);
}
inline constexpr uint8_t GetBValue(TColor c) {
    return static_cast<uint8_t>(c >> 16);
}

// Where system colours come from. The toolkit alone knows classic defaults; the user
// interface installs a provider that answers from the running style's palette.
using SystemColorProvider = std::function<TColor(int index)>;
void SetSystemColorProvider(SystemColorProvider provider);

// A system colour resolved to its current RGB value; any other value's low three bytes.
TColor ColorToRGB(TColor color);

// The colour's name ("clWhite", "clBtnFace", "clNone"), or nothing when it has none.
std::optional<std::string> ColorToIdent(TColor color);
// The colour named (in any letter case), or nothing.
std::optional<TColor> IdentToColor(const std::string& name);

// The name, or "$" and eight upper-case hexadecimal digits.
std::string ColorToString(TColor color);
// A name in any letter case or a number ("$", "0x" hexadecimal, sign, leading blanks);
// anything else raises EConvertError naming the text.
TColor StringToColor(const std::string& text);

// Integer text as the settings store reads it: leading blanks, a sign, "$" or "0x" for
// hexadecimal. Nothing when the text is not such a number or does not fit 32 bits.
std::optional<int32_t> TryStrToInt(const std::string& text);

}  // namespace glimmo
