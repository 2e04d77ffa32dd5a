// Overflow-checked size arithmetic for everything computed from untrusted input.
// Each helper returns false instead of wrapping; callers turn that into their own error.
#pragma once

#include <cstdint>
#include <limits>

namespace glimmo {

inline bool checkedMul(uint64_t a, uint64_t b, uint64_t& result) {
    if (a != 0 && b > std::numeric_limits<uint64_t>::max() / a) return false;
    result = a * b;
    return true;
}

inline bool checkedAdd(uint64_t a, uint64_t b, uint64_t& result) {
    if (b > std::numeric_limits<uint64_t>::max() - a) return false;
    result = a + b;
    return true;
}

// Bytes in one row of Width pixels at Bits per pixel, padded to a multiple of 4 bytes.
inline bool checkedRowStride(uint64_t width, uint64_t bits, uint64_t& result) {
    uint64_t rowBits;
    if (!checkedMul(width, bits, rowBits) || !checkedAdd(rowBits, 31, rowBits)) return false;
    result = rowBits / 32 * 4;
    return true;
}

}  // namespace glimmo
