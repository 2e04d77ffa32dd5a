// The fixed halftone palette: a 6 x 7 x 5 cube of red, green and blue levels (210
// colours) and five extra colours, with the thresholds that pick a level for a value.
#pragma once

#include "dib/GmDIBTypes.h"
#include "toolkit/Palette.h"

namespace glimmo {

inline constexpr int HalftonePaletteSize = 215;

// Level of Value (any integer) for Channel 0 red, 1 green, 2 blue.
int HalftoneLevel(int channel, int value);
int HalftoneLevelValue(int channel, int level);
TRGBQuad HalftoneColor(int index);

// The shared palettes, made on first request (null only if making them failed).
HPALETTE SharedHalftonePalette();
HPALETTE SharedBlackWhitePalette();

}  // namespace glimmo
