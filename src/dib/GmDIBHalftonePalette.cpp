/*
 * Defines the 215-colour halftone palette. Channel 0 is red with six levels, 1 green with seven
 * and 2 blue with five, and index 35 r + 5 g + b covers 210 colours; indices 210 to 214 are five
 * fixed extra colours. HalftoneLevel picks the highest level whose threshold a value reaches. The
 * shared halftone and black-and-white palettes are created on first call and returned thereafter.
 */
#include "dib/GmDIBHalftonePalette.h"

#include <array>

namespace glimmo {
namespace {

constexpr int LevelCount[3] = {6, 7, 5};
constexpr int LevelValues[3][7] = {
    {0, 51, 102, 153, 204, 255, 0}, {0, 43, 85, 128, 171, 214, 255}, {0, 64, 128, 192, 255, 0, 0}};
// The lowest value that selects level k + 1.
constexpr int Thresholds[3][6] = {
    {26, 77, 128, 179, 231, 0}, {22, 64, 107, 150, 193, 234}, {32, 96, 160, 224, 0, 0}};

constexpr TRGBQuad ExtraColors[5] = {
    {0, 0, 128, 0}, {0, 128, 128, 0}, {128, 0, 128, 0}, {192, 192, 192, 0}, {128, 128, 128, 0}};

HPALETTE makePalette(int count, TRGBQuad (*color)(int)) {
    TLogPalette log;
    for (int i = 0; i < count; ++i) {
        const TRGBQuad c = color(i);
        // Palette entries are red, green, blue, flags, while quads are blue, green, red.
        log.palPalEntry.push_back({c.rgbRed, c.rgbGreen, c.rgbBlue, 0});
    }
    return CreatePalette(log);
}

TRGBQuad blackWhite(int index) {
    const uint8_t v = index ? 255 : 0;
    return {v, v, v, 0};
}

}  // namespace

int HalftoneLevel(int channel, int value) {
    int level = 0;
    while (level + 1 < LevelCount[channel] && value >= Thresholds[channel][level]) ++level;
    return level;
}

int HalftoneLevelValue(int channel, int level) {
    return LevelValues[channel][level];
}

TRGBQuad HalftoneColor(int index) {
    if (index >= 210) return ExtraColors[index - 210];
    // Index 100 gives r 2, g 6, b 0: red 102, green 255, blue 0.
    const int r = index / 35, g = index / 5 % 7, b = index % 5;
    return {static_cast<uint8_t>(LevelValues[2][b]), static_cast<uint8_t>(LevelValues[1][g]),
            static_cast<uint8_t>(LevelValues[0][r]), 0};
}

HPALETTE SharedHalftonePalette() {
    static HPALETTE palette;
    if (!palette) palette = makePalette(HalftonePaletteSize, HalftoneColor);
    return palette;
}

HPALETTE SharedBlackWhitePalette() {
    static HPALETTE palette;
    if (!palette) palette = makePalette(2, blackWhite);
    return palette;
}

}  // namespace glimmo
