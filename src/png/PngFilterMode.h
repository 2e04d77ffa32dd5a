// The filter modes of the PNG writer and of its deflate driver: one fixed row filter for
// every row, a choice per row, or the per-picture choice by compressed size. Plain C++,
// so the save options and the tests name the modes without the codec's headers.
#pragma once

#include <cstdint>
#include <optional>

namespace glimmo {

// The numbers are the ones the writer has always taken: a fixed filter's mode is its PNG
// filter type plus one.
enum class TPngFilterMode : uint8_t {
    Adaptive = 0,  // per row, by a score of the filtered bytes
    None = 1,
    Sub = 2,
    Up = 3,
    Average = 4,
    Paeth = 5,
    // Per picture: whichever of None, Adaptive and LeastSum compresses a sample of the rows
    // smallest. Only the writer makes this choice; the driver takes the mode it chose.
    Smallest = 6,
    // Per row: the filter whose bytes, read as signed, have the least sum of magnitudes.
    LeastSum = 7,
};

// The mode of a number 0..7; none for any other number.
inline std::optional<TPngFilterMode> PngFilterModeOf(int number) {
    if (number < 0 || number > static_cast<int>(TPngFilterMode::LeastSum)) return std::nullopt;
    return static_cast<TPngFilterMode>(number);
}

// None, Sub, Up, Average or Paeth: the same filter on every row.
inline bool IsFixedFilter(TPngFilterMode mode) {
    return mode >= TPngFilterMode::None && mode <= TPngFilterMode::Paeth;
}

// The PNG filter type (0 None to 4 Paeth) of a fixed mode.
inline int FixedFilterType(TPngFilterMode mode) {
    return static_cast<int>(mode) - static_cast<int>(TPngFilterMode::None);
}

}  // namespace glimmo
