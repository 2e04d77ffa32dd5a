// The bytes that the fake desktop services hand out as screen pixels, known to the tests
// that check what arrived: every byte of a row differs, padding included.
#pragma once

#include <cstdint>

namespace glimmo {

inline uint8_t FakePixelByte(int row, int offset) {
    return static_cast<uint8_t>(row * 31 + offset * 7 + 1);
}

}  // namespace glimmo
