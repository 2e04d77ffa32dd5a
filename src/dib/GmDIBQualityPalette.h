// Palette choice for the quality reduction: the histogram's colours are split into as many
// boxes as the palette has entries, always cutting the box of largest squared error, and
// the box means are then refined by nearest-colour averaging. Every entry ends up used.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "dib/GmDIBColorHistogram.h"

namespace glimmo {

struct TPaletteColor {
    double Red = 0, Green = 0, Blue = 0;
};

// Nearest palette colour by squared RGB distance, searched from a first guess: each colour
// keeps its closest others in order of distance, and a colour nearer to the query than the
// guess can be no farther from the guess than twice the query's distance to it.
class TNearestColor {
  public:
    explicit TNearestColor(const std::vector<TPaletteColor>& palette);
    // Guess, a likely answer, bounds the search from the start.
    int Find(double red, double green, double blue, int guess) const;

  private:
    struct Neighbour {
        double distance = 0;  // squared
        int index = 0;
    };
    std::vector<TPaletteColor> palette_;
    size_t width_ = 0;             // neighbours kept for each colour
    std::vector<Neighbour> near_;  // Width of them for each colour, nearest first
};

// Chooses up to Colors entries for the histogram's entries and stores each entry's palette
// index in its Index. Step is called Colors times. The result has min(Colors, entries)
// colours, each a colour of 8-bit channels.
std::vector<TRGBQuad> ChooseQualityPalette(std::vector<TColorEntry>& entries, int colors,
                                           const std::function<void()>& step);

// Removes the colour-table entries that no pixel of Record (4 or 8 bits) uses, keeping the
// order of the others and the colour of every pixel.
void DropUnusedColors(TDIBRecord& record);

}  // namespace glimmo
