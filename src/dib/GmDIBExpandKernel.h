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
    // green, red. Uses AVX-512 VBMI where the processor has it.
    void Expand(const uint8_t* indices, uint8_t* out, size_t count) const;
    // The same without vector units, for the tails and processors without AVX-512 VBMI.
    void ExpandScalar(const uint8_t* indices, uint8_t* out, size_t count) const;

  private:
    void expandVBMI(const uint8_t* indices, uint8_t* out, size_t count) const;

    std::array<uint32_t, 256> bgr_;  // 0x00RRGGBB: blue in the lowest byte
    // One table per channel, blue, green, red, for the byte permutes.
    alignas(64) std::array<std::array<uint8_t, 256>, 3> planes_;
};

}  // namespace glimmo
