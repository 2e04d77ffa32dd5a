/*
 * Helpers between palettes and the PNG codec: row sizes, palette entries copied to and from
 * blue-green-red-zero quads, nearest-colour lookup, gray ramps, and conversion between UTF-8 and
 * Latin-1 text.
 */
#include "png/SFunc.h"

#include <cstddef>
#include <cstdlib>

namespace glimmo {

int RowStride(int width, int bits) {
    // 64-bit, so width times bits cannot overflow. Example: 10 pixels at 4 bits take 5 bytes,
    // padded to 8.
    const int64_t bytes = (static_cast<int64_t>(width) * bits + 7) / 8;
    return static_cast<int>((bytes + 3) & ~int64_t{3});
}

int GetPaletteQuads(const HPALETTE& palette, uint8_t* quads) {
    TPaletteEntry entries[256];
    // Quads need room for 4 bytes per entry returned, up to 1024.
    const unsigned count = GetPaletteEntries(palette, 0, 256, entries);
    for (unsigned i = 0; i < count; ++i) {
        uint8_t* quad = quads + size_t{4} * i;
        quad[0] = entries[i].peBlue;
        quad[1] = entries[i].peGreen;
        quad[2] = entries[i].peRed;
        quad[3] = 0;
    }
    return static_cast<int>(count);
}

TColor PaletteIndexToColor(const HPALETTE& palette, int index) {
    TPaletteEntry entry;
    if (index < 0 || GetPaletteEntries(palette, static_cast<unsigned>(index), 1, &entry) == 0)
        return -1;
    return RGBColor(entry.peRed, entry.peGreen, entry.peBlue);
}

int NearestPaletteIndex(const HPALETTE& palette, TColor color) {
    TPaletteEntry entries[256];
    const unsigned count = GetPaletteEntries(palette, 0, 256, entries);
    if (count == 0) return -1;
    int best = 0;
    int bestDistance = 1 << 30;
    for (unsigned i = 0; i < count; ++i) {
        // The distance is the sum of absolute channel differences; an exact match ends the search,
        // and because the comparison is strict, ties keep the lower index.
        const int distance = std::abs(entries[i].peRed - GetRValue(color)) +
                             std::abs(entries[i].peGreen - GetGValue(color)) +
                             std::abs(entries[i].peBlue - GetBValue(color));
        if (distance == 0) return static_cast<int>(i);
        if (distance < bestDistance) {
            bestDistance = distance;
            best = static_cast<int>(i);
        }
    }
    return best;
}

HPALETTE CreatePaletteFromQuads(const uint8_t* quads, int count) {
    TLogPalette log;
    log.palVersion = 0x300;
    for (int i = 0; i < count && i < 256; ++i) {
        const uint8_t* quad = quads + ptrdiff_t{4} * i;
        // Quads hold blue, green, red, so each entry is built from bytes 2, 1, 0; quads past 256
        // are ignored.
        log.palPalEntry.push_back({quad[2], quad[1], quad[0], 0});
    }
    return CreatePalette(log);
}

int MakeGrayQuads(uint8_t* quads, int bits) {
    const int count = bits == 1 ? 2 : bits == 2 ? 4 : bits == 4 ? 16 : 256;
    // Example: 4 bits give 16 entries with step 17, from 0 to 255; any bits other than 1, 2 or 4
    // give 256 entries with step 1, which needs 1024 bytes.
    const int step = 255 / (count - 1);
    for (int i = 0; i < count; ++i) {
        const auto gray = static_cast<uint8_t>(i * step);
        uint8_t* quad = quads + ptrdiff_t{4} * i;
        quad[0] = quad[1] = quad[2] = gray;
        quad[3] = 0;
    }
    return count;
}

namespace {

// The code point of a two-byte UTF-8 sequence at Text[I], or -1 when there is none.
int twoByteCodePoint(const std::string& text, size_t i) {
    if (i + 1 >= text.size()) return -1;
    const auto lead = static_cast<uint8_t>(text[i]);
    const auto next = static_cast<uint8_t>(text[i + 1]);
    // Leads below 0xC2 are rejected, so decoded values start at 0x80. Example: C3 A9 gives 0xE9.
    if (lead < 0xC2 || lead > 0xDF || (next & 0xC0) != 0x80) return -1;
    return ((lead & 0x1F) << 6) | (next & 0x3F);
}

bool startsLongerSequence(const std::string& text, size_t i) {
    const auto lead = static_cast<uint8_t>(text[i]);
    return lead >= 0xE0 && lead <= 0xF4 && i + 1 < text.size() &&
           (static_cast<uint8_t>(text[i + 1]) & 0xC0) == 0x80;
}

}  // namespace

bool Utf8ToLatin1(const std::string& text, std::string& latin1) {
    latin1.clear();
    for (size_t i = 0; i < text.size(); ++i) {
        const auto byte = static_cast<uint8_t>(text[i]);
        const int codePoint = byte < 0x80 ? byte : twoByteCodePoint(text, i);
        // A decoded pair is consumed whole; the loop's increment then skips its second byte.
        if (codePoint >= 0x80) ++i;
        // A byte that is neither ASCII nor part of a pair is copied as it stands, unless it leads
        // a longer sequence, which fails the whole conversion.
        if (codePoint < 0 && startsLongerSequence(text, i)) return false;
        latin1.push_back(static_cast<char>(codePoint < 0 ? byte : codePoint));
    }
    return true;
}

std::string Latin1ToUtf8(const std::string& latin1) {
    std::string text;
    text.reserve(latin1.size());
    for (const char c : latin1) {
        const auto byte = static_cast<uint8_t>(c);
        if (byte < 0x80) {
            text.push_back(c);
        } else {
            // Example: 0xE9 becomes C3 A9.
            text.push_back(static_cast<char>(0xC0 | (byte >> 6)));
            text.push_back(static_cast<char>(0x80 | (byte & 0x3F)));
        }
    }
    return text;
}

}  // namespace glimmo
