// The inner loop of the plain conversion of a 24-bit row to one bit: which pixels have
// exactly the key colour.
#pragma once

#include <cstddef>
#include <cstdint>

namespace glimmo {

// Writes (Count + 7) / 8 bytes to Out, one bit a pixel of the blue-green-red row Pixels,
// the leftmost in the highest bit: set where the pixel's bytes equal Key (blue, green,
// red), clear elsewhere and in the unused low bits of the last byte.
void MarkKeyColor(const uint8_t* pixels, size_t count, const uint8_t key[3], uint8_t* out);

}  // namespace glimmo
