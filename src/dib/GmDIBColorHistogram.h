// The colours of a 24-bit picture with their pixel counts. Pictures of up to 65536 distinct
// colours (most screenshots) are counted exactly; beyond that, colours are pooled in cells
// of 6 bits per channel that keep the exact mean of their pixels, so the tables stay small
// whatever the picture.
#pragma once

#include <cstdint>
#include <vector>

#include "dib/GmDIBTrueColorRows.h"

namespace glimmo {

struct TColorEntry {
    double Red = 0, Green = 0, Blue = 0;  // mean of the pixels that the entry holds
    double Weight = 0;                    // their number
    uint32_t Key = 0;                     // 0xRRGGBB, or the cell number when pooled
    int32_t Index = 0;                    // palette index, once chosen
};

class TColorHistogram {
  public:
    static constexpr uint32_t MaxExactColors = 1u << 16;

    explicit TColorHistogram(const TTrueColorRows& source);

    // True when every entry is one exact colour.
    bool Exact() const { return exact_; }
    std::vector<TColorEntry>& Entries() { return entries_; }
    const std::vector<TColorEntry>& Entries() const { return entries_; }
    // Takes the entries' Index values (the entries may have been reordered since).
    void TakeIndices();
    // The Index of the entry that holds the colour (blue, green, red bytes as in a row).
    uint8_t IndexOf(const uint8_t* bgr) const {
        return exact_ ? slotIndex_[findSlot(Packed(bgr))] : cellIndex_[cellOf(Packed(bgr))];
    }

    static uint32_t Packed(const uint8_t* bgr) {
        return (uint32_t{bgr[2]} << 16) | (uint32_t{bgr[1]} << 8) | bgr[0];
    }

  private:
    static constexpr uint32_t EmptyKey = 0xFFFFFFFF;  // no 24-bit colour has it
    struct Slot {
        uint32_t key = EmptyKey, count = 0;
    };

    static uint32_t cellOf(uint32_t key) {
        return (key >> 6 & 0x3F000) | (key >> 4 & 0xFC0) | (key >> 2 & 0x3F);
    }
    uint32_t findSlot(uint32_t key) const;
    int64_t countExact(const TTrueColorRows& source);
    void grow();
    void countCells(const TTrueColorRows& source, int64_t from);

    bool exact_ = true;
    uint32_t mask_ = 0, shift_ = 0;
    std::vector<Slot> slots_;
    std::vector<uint8_t> slotIndex_, cellIndex_;
    std::vector<TColorEntry> entries_;
};

}  // namespace glimmo
