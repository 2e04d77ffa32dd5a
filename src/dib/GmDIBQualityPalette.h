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

// Nearest palette colour by squared RGB distance: the palette is sorted on green and
// searched outwards from the query's green until no closer colour can follow.
class TNearestColor {
  public:
    explicit TNearestColor(const std::vector<TPaletteColor>& palette);
    // Guess, a likely answer, bounds the search from the start.
    int Find(double red, double green, double blue, int guess) const;

  private:
    std::vector<TPaletteColor> sorted_;
    std::vector<int> index_;        // palette index of each sorted colour
    std::vector<size_t> position_;  // sorted position of each palette index
    std::vector<double> alone_;     // a quarter of the squared distance to the closest other
};

// Chooses up to Colors entries for the histogram's entries and stores each entry's palette
// index in its Index. Step is called Colors times. The result has min(Colors, entries)
// colours, each a colour of 8-bit channels.
std::vector<TRGBQuad> ChooseQualityPalette(std::vector<TColorEntry>& entries, int colors,
                                           const std::function<void()>& step);

}  // namespace glimmo
