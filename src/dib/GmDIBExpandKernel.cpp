#include "dib/GmDIBExpandKernel.h"

#include <bit>
#include <cstring>

namespace glimmo {

static_assert(std::endian::native == std::endian::little, "the words below are stored LSB first");

namespace {

// One store per word: gathering the three words first made the compiler go through the
// stack and stall on the reload.
inline void storeWord(uint8_t* out, uint32_t word) {
    std::memcpy(out, &word, 4);
}

}  // namespace

TPaletteExpander::TPaletteExpander(const TRGBQuad* colors) {
    for (int i = 0; i < 256; ++i) {
        const TRGBQuad& c = colors[i];
        bgr_[i] = c.rgbBlue | c.rgbGreen << 8 | static_cast<uint32_t>(c.rgbRed) << 16;
    }
}

void TPaletteExpander::Expand(const uint8_t* indices, uint8_t* out, size_t count) const {
    // Four pixels are twelve bytes, three whole words.
    size_t i = 0;
    for (; i + 4 <= count; i += 4, out += 12) {
        const uint32_t p0 = bgr_[indices[i]], p1 = bgr_[indices[i + 1]];
        const uint32_t p2 = bgr_[indices[i + 2]], p3 = bgr_[indices[i + 3]];
        storeWord(out, p0 | p1 << 24);
        storeWord(out + 4, p1 >> 8 | p2 << 16);
        storeWord(out + 8, p2 >> 16 | p3 << 8);
    }
    for (; i < count; ++i, out += 3) {
        const uint32_t p = bgr_[indices[i]];
        out[0] = static_cast<uint8_t>(p);
        out[1] = static_cast<uint8_t>(p >> 8);
        out[2] = static_cast<uint8_t>(p >> 16);
    }
}

}  // namespace glimmo
