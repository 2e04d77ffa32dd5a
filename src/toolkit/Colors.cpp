/*
 * Converts TColor values to and from identifier names and text, and resolves system colours to
 * RGB. ColorToRGB takes a system colour's index from the low byte and asks the installed provider,
 * or uses the classic table when no provider is installed. Named colours are found in one table in
 * both directions, with names compared case-insensitively. Other values print as hexadecimal and
 * parse through TryStrToInt.
 */
#include "toolkit/Colors.h"

#include <array>
#include <cctype>
#include <cstdio>

#include "toolkit/Exceptions.h"

namespace glimmo {
namespace {

struct NamedColor {
    TColor value;
    const char* name;
};

// ColorToIdent takes the first entry whose value matches, and IdentToColor the first whose name
// matches. System entries carry their index in the low byte, which ColorToRGB reads.
constexpr std::array<NamedColor, 42> ColorNames{{
    {clBlack, "clBlack"},
    {clMaroon, "clMaroon"},
    {clGreen, "clGreen"},
    {clOlive, "clOlive"},
    {clNavy, "clNavy"},
    {clPurple, "clPurple"},
    {clTeal, "clTeal"},
    {clGray, "clGray"},
    {clSilver, "clSilver"},
    {clRed, "clRed"},
    {clLime, "clLime"},
    {clYellow, "clYellow"},
    {clBlue, "clBlue"},
    {clFuchsia, "clFuchsia"},
    {clAqua, "clAqua"},
    {clWhite, "clWhite"},
    {clSystemColor | 0, "clScrollBar"},
    {clSystemColor | 1, "clBackground"},
    {clSystemColor | 2, "clActiveCaption"},
    {clSystemColor | 3, "clInactiveCaption"},
    {clSystemColor | 4, "clMenu"},
    {clSystemColor | 5, "clWindow"},
    {clSystemColor | 6, "clWindowFrame"},
    {clSystemColor | 7, "clMenuText"},
    {clSystemColor | 8, "clWindowText"},
    {clSystemColor | 9, "clCaptionText"},
    {clSystemColor | 10, "clActiveBorder"},
    {clSystemColor | 11, "clInactiveBorder"},
    {clSystemColor | 12, "clAppWorkSpace"},
    {clSystemColor | 13, "clHighlight"},
    {clSystemColor | 14, "clHighlightText"},
    {clSystemColor | 15, "clBtnFace"},
    {clSystemColor | 16, "clBtnShadow"},
    {clSystemColor | 17, "clGrayText"},
    {clSystemColor | 18, "clBtnText"},
    {clSystemColor | 19, "clInactiveCaptionText"},
    {clSystemColor | 20, "clBtnHighlight"},
    {clSystemColor | 21, "cl3DDkShadow"},
    {clSystemColor | 22, "cl3DLight"},
    {clSystemColor | 23, "clInfoText"},
    {clSystemColor | 24, "clInfoBk"},
    {clNone, "clNone"},
}};

// The classic desktop scheme, used until the user interface installs its provider.
constexpr std::array<TColor, SystemColorCount> ClassicSystemColors{
    0xC8C8C8, 0x000000, 0xD1B499, 0xDBCDBF, 0xF0F0F0, 0xFFFFFF, 0x646464, 0x000000, 0x000000,
    0x000000, 0xB4B4B4, 0xFCF7F4, 0xABABAB, 0xFF9933, 0xFFFFFF, 0xF0F0F0, 0xA0A0A0, 0x6D6D6D,
    0x000000, 0x000000, 0xFFFFFF, 0x696969, 0xE3E3E3, 0x000000, 0xE1FFFF};

// A function-local static, so it exists before any caller and is shared by SetSystemColorProvider
// and ColorToRGB.
SystemColorProvider& provider() {
    static SystemColorProvider instance;
    return instance;
}

// Both texts must end together, so "clRe" and "clRedX" do not match "clRed".
bool equalsIgnoringCase(const std::string& a, const char* b) {
    size_t i = 0;
    for (; i < a.size() && b[i] != '\0'; ++i) {
        if (std::tolower(static_cast<unsigned char>(a[i])) !=
            std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    }
    return i == a.size() && b[i] == '\0';
}

}  // namespace

void SetSystemColorProvider(SystemColorProvider newProvider) {
    provider() = std::move(newProvider);
}

TColor ColorToRGB(TColor color) {
    // The low byte is the index. An index at or above SystemColorCount falls through and keeps
    // only the low 24 bits.
    if ((color & clSystemColor) != 0) {
        const int index = color & 0xFF;
        if (index < SystemColorCount) {
            // Provider results are also masked to 24 bits.
            if (provider()) return provider()(index) & 0xFFFFFF;
            return ClassicSystemColors[index];
        }
    }
    return color & 0xFFFFFF;
}

std::optional<std::string> ColorToIdent(TColor color) {
    for (const auto& entry : ColorNames)
        if (entry.value == color) return std::string(entry.name);
    return std::nullopt;
}

std::optional<TColor> IdentToColor(const std::string& name) {
    for (const auto& entry : ColorNames)
        if (equalsIgnoringCase(name, entry.name)) return entry.value;
    return std::nullopt;
}

std::string ColorToString(TColor color) {
    if (auto name = ColorToIdent(color)) return *name;
    char text[16];
    // Unnamed colours print as $ and eight uppercase hex digits: 255 gives "$000000FF", which
    // StringToColor reads back.
    std::snprintf(text, sizeof text, "$%08X", static_cast<unsigned>(color));
    return text;
}

TColor StringToColor(const std::string& text) {
    if (auto named = IdentToColor(text)) return *named;
    // Names are tried before numbers.
    if (auto number = TryStrToInt(text)) return *number;
    throw EConvertError("'" + text + "' is not a valid colour value");
}

std::optional<int32_t> TryStrToInt(const std::string& text) {
    size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
    bool negative = false;
    // The sign is read before a $ or 0x prefix, so "-$10" is accepted.
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
    int base = 10;
    if (i < text.size() && text[i] == '$') {
        base = 16;
        ++i;
    } else if (i + 1 < text.size() && text[i] == '0' &&
               (text[i + 1] == 'x' || text[i + 1] == 'X')) {
        base = 16;
        i += 2;
    }
    // Empty text, whitespace only, or a bare sign or prefix has no digits and fails. Trailing
    // whitespace fails in the digit loop.
    if (i == text.size()) return std::nullopt;
    uint64_t value = 0;
    for (; i < text.size(); ++i) {
        const int c = std::tolower(static_cast<unsigned char>(text[i]));
        int digit;
        if (c >= '0' && c <= '9')
            digit = c - '0';
        else if (base == 16 && c >= 'a' && c <= 'f')
            digit = c - 'a' + 10;
        else
            return std::nullopt;
        value = value * base + digit;
        // Checked after each digit, so a long text stops well before the 64-bit value could wrap.
        if (value > 0xFFFFFFFFull) return std::nullopt;
    }
    // Hexadecimal texts name all 32 bits ("$80000005"); decimal ones must fit a signed int.
    if (base == 10 && value > (negative ? 0x80000000ull : 0x7FFFFFFFull)) return std::nullopt;
    const auto bits = static_cast<uint32_t>(value);
    // Negation in unsigned arithmetic: "-1" gives 0xFFFFFFFF, read as -1, and "-2147483648" gives
    // 0x80000000, the lowest int32_t.
    return static_cast<int32_t>(negative ? 0u - bits : bits);
}

}  // namespace glimmo
