// Palette expansion of 8-bit indices to packed 24-bit blue, green, red pixels: the inner
// loop of the 1-, 4- and 8-bit to true-colour conversions.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "dib/GmDIBTypes.h"

namespace glimmo {

class TPaletteExpander {
  public:
    // Colors holds 256 entries; the expander keeps its own tables, so they may go away.
    explicit TPaletteExpander(const TRGBQuad* colors);

    // Writes 3 * Count bytes to Out, not one more: the colour of every index as blue,
    // green, red.
    void Expand(const uint8_t* indices, uint8_t* out, size_t count) const;

  private:
    std::array<uint32_t, 256> bgr_;  // 0x00RRGGBB: blue in the lowest byte
};

}  // namespace glimmo
