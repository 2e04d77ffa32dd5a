// Palette and row helpers shared by the PNG encoder and decoder: row sizes, palettes as
// blue-green-red quads, the nearest palette entry to a colour, gray ramps, and the
// Latin-1/UTF-8 conversion of the text chunks.
#pragma once

#include <cstdint>
#include <string>

#include "toolkit/Colors.h"
#include "toolkit/Palette.h"

namespace glimmo {

// Bytes of a row of Width pixels at Bits per pixel, padded to a multiple of 4.
int RowStride(int width, int bits);
// Up to 256 entries as quads blue, green, red, 0; returns how many (0: none).
int GetPaletteQuads(const HPALETTE& palette, uint8_t* quads);
// Entry Index as 0x00BBGGRR, or -1 when there is no such entry.
TColor PaletteIndexToColor(const HPALETTE& palette, int index);
// The first entry with the smallest red + green + blue distance; -1 for no palette.
int NearestPaletteIndex(const HPALETTE& palette, TColor color);
HPALETTE CreatePaletteFromQuads(const uint8_t* quads, int count);
// A gray ramp for 1, 2, 4 bits (2, 4, 16 entries), else 256 entries; returns its length.
int MakeGrayQuads(uint8_t* quads, int bits);

// UTF-8 text as Latin-1; false when a character lies beyond U+00FF. Bytes that are not
// UTF-8 are taken as Latin-1 characters of their own.
bool Utf8ToLatin1(const std::string& text, std::string& latin1);
std::string Latin1ToUtf8(const std::string& latin1);

}  // namespace glimmo
