// Helpers shared by the colour reductions: packing indices into rows and installing the
// palette that a division produced.
#pragma once

#include "dib/GmDIBDivide.h"
#include "dib/GmDIBRecord.h"

namespace glimmo {

// A weighted colour to divide: a 5-6-5 cell of pixels, or a colour-table entry with the
// number of pixels that use it. Number names the cell or the entry.
struct TDivideItem {
    int32_t Red = 0, Green = 0, Blue = 0, Count = 0, Number = 0;
};

struct DivideItemAccess {
    static int Channel(const TDivideItem& item, int c) {
        return c == 0 ? item.Red : (c == 1 ? item.Green : item.Blue);
    }
    static uint64_t Weight(const TDivideItem& item) { return static_cast<uint64_t>(item.Count); }
};

using TItemDivider = TColorDivider<TDivideItem, DivideItemAccess>;

// Colour cell of a 24-bit pixel: 5 bits of red, 6 of green, 5 of blue.
inline uint32_t CellNumber(uint8_t red, uint8_t green, uint8_t blue) {
    return (static_cast<uint32_t>(red >> 3) << 11) | (static_cast<uint32_t>(green >> 2) << 5) |
           (blue >> 3);
}

// Result rows of Bits (8 or 4) bits: RowMap(y) gives the function from x to the index of
// pixel x of row y.
template <class RowMap>
void PackIndices(TDIBRecord& result, int bits, RowMap rowMap) {
    const int32_t width = result.Width();
    for (int32_t y = 0; y < result.Height(); ++y) {
        uint8_t* out = result.Row(y);
        auto map = rowMap(y);
        if (bits == 8) {
            for (int32_t x = 0; x < width; ++x) out[x] = map(x);
        } else {
            for (int32_t x = 0; x + 1 < width; x += 2)
                out[x >> 1] = static_cast<uint8_t>((map(x) << 4) | (map(x + 1) & 15));
            if (width & 1) out[width >> 1] = static_cast<uint8_t>(map(width - 1) << 4);
        }
    }
}

template <class Divider>
void TakePalette(TDIBRecord& result, const Divider& divider) {
    result.Colors = {};
    result.Header.biClrUsed = static_cast<uint32_t>(divider.PaletteCount());
    for (int i = 0; i < divider.PaletteCount(); ++i) result.Colors[i] = divider.Palette()[i];
}

}  // namespace glimmo
