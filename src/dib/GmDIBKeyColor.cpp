/*
 * Packs a blue-green-red row into a one-bit mask, eight pixels a byte, with a bit set where the
 * pixel equals the key.
 */
#include "dib/GmDIBKeyColor.h"

namespace glimmo {

void MarkKeyColor(const uint8_t* pixels, size_t count, const uint8_t key[3], uint8_t* out) {
    auto white = [&](size_t x) {
        const uint8_t* p = pixels + 3 * x;
        return p[0] == key[0] && p[1] == key[1] && p[2] == key[2];
    };
    size_t x = 0;
    for (; x + 8 <= count; x += 8) {
        unsigned byte = 0;
        for (size_t b = 0; b < 8; ++b) byte = (byte << 1) | unsigned{white(x + b)};
        *out++ = static_cast<uint8_t>(byte);
    }
    if (x < count) {
        unsigned byte = 0;
        // Pixels past Count shift in as zeros, so three leftover pixels fill only the top three
        // bits.
        for (size_t b = 0; b < 8; ++b) byte = (byte << 1) | unsigned{x + b < count && white(x + b)};
        *out = static_cast<uint8_t>(byte);
    }
}

}  // namespace glimmo
