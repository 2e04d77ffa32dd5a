#include "dib/GmDIBColorHistogram.h"

#include <algorithm>
#include <bit>

#include "toolkit/Limits.h"

namespace glimmo {
namespace {

inline uint32_t hashOf(uint32_t key) {
    return key * 0x9E3779B1u;
}

// Calls Take(key, length) for each run of equal pixels from pixel number From on, row by
// row; Take returns false to stop early. Gives the number of the first pixel not taken.
template <class Take>
int64_t forEachRun(const TTrueColorRows& source, int64_t from, Take take) {
    const int32_t width = source.Width();
    const int64_t total = int64_t{width} * source.Height();
    if (total <= 0) return 0;
    for (auto y = static_cast<int32_t>(from / width); y < source.Height(); ++y) {
        const uint8_t* row = source.Row(y);
        int32_t x = int64_t{y} * width < from ? static_cast<int32_t>(from % width) : 0;
        while (x < width) {
            const uint32_t key = TColorHistogram::Packed(row + ptrdiff_t{3} * x);
            int32_t end = x + 1;
            while (end < width && TColorHistogram::Packed(row + ptrdiff_t{3} * end) == key) ++end;
            if (!take(key, static_cast<uint32_t>(end - x))) return int64_t{y} * width + x;
            x = end;
        }
    }
    return total;
}

}  // namespace

TColorHistogram::TColorHistogram(const TTrueColorRows& source) {
    const int64_t counted = countExact(source);
    if (counted < int64_t{source.Width()} * source.Height()) {
        exact_ = false;
        countCells(source, counted);
        return;
    }
    entries_.reserve(static_cast<size_t>(std::count_if(
        slots_.begin(), slots_.end(), [](const Slot& s) { return s.key != EmptyKey; })));
    for (const Slot& slot : slots_) {
        if (slot.key == EmptyKey) continue;
        const uint32_t key = slot.key;
        entries_.push_back({double(key >> 16), double((key >> 8) & 255), double(key & 255),
                            double(slot.count), key, 0});
    }
}

void TColorHistogram::TakeIndices() {
    if (exact_) {
        slotIndex_.assign(slots_.size(), 0);
        for (const TColorEntry& e : entries_)
            slotIndex_[findSlot(e.Key)] = static_cast<uint8_t>(e.Index);
    } else {
        cellIndex_.assign(1u << 18, 0);
        for (const TColorEntry& e : entries_) cellIndex_[e.Key] = static_cast<uint8_t>(e.Index);
    }
}

// The table is indexed by the top bits of the hash, so that doubling it keeps the order of
// its slots and the rehash walks memory forwards.
uint32_t TColorHistogram::findSlot(uint32_t key) const {
    uint32_t slot = hashOf(key) >> shift_;
    while (slots_[slot].key != key && slots_[slot].key != EmptyKey) slot = (slot + 1) & mask_;
    return slot;
}

void TColorHistogram::grow() {
    const std::vector<Slot> slots = std::move(slots_);
    slots_.assign(slots.size() * 2, Slot{});
    mask_ = static_cast<uint32_t>(slots_.size() - 1);
    --shift_;
    for (const Slot& s : slots)
        if (s.key != EmptyKey) slots_[findSlot(s.key)] = s;
}

int64_t TColorHistogram::countExact(const TTrueColorRows& source) {
    constexpr uint32_t size = 4096;
    slots_.assign(size, Slot{});
    mask_ = size - 1;
    shift_ = 32 - static_cast<uint32_t>(std::countr_zero(size));
    uint32_t used = 0;
    return forEachRun(source, 0, [&](uint32_t key, uint32_t length) {
        uint32_t slot = findSlot(key);
        if (slots_[slot].key == EmptyKey) {
            if (used == MaxExactColors) return false;
            slots_[slot].key = key;
            if (size_t{++used} * 2 > slots_.size()) {
                grow();
                slot = findSlot(key);
            }
        }
        slots_[slot].count += length;
        return true;
    });
}

void TColorHistogram::countCells(const TTrueColorRows& source, int64_t from) {
    // Sums of the two low bits of each channel: with the cell's own high bits they give
    // the exact mean, and they fit 32 bits for any picture the library takes.
    static_assert(3 * PictureLimits.maxPixels < (uint64_t{1} << 32));
    struct Cell {
        uint32_t count = 0, red = 0, green = 0, blue = 0;
    };
    std::vector<Cell> cells(1u << 18);
    auto take = [&](uint32_t key, uint32_t length) {
        Cell& cell = cells[cellOf(key)];
        cell.count += length;
        cell.red += length * ((key >> 16) & 3);
        cell.green += length * ((key >> 8) & 3);
        cell.blue += length * (key & 3);
        return true;
    };
    // The colours counted before the exact table filled up.
    for (const Slot& slot : slots_)
        if (slot.key != EmptyKey) take(slot.key, slot.count);
    slots_ = {};
    forEachRun(source, from, take);
    entries_.reserve(static_cast<size_t>(
        std::count_if(cells.begin(), cells.end(), [](const Cell& c) { return c.count > 0; })));
    for (uint32_t number = 0; number < cells.size(); ++number) {
        const Cell& cell = cells[number];
        if (cell.count == 0) continue;
        const double n = cell.count;
        entries_.push_back({(number >> 12) * 4 + cell.red / n,
                            (number >> 6 & 63) * 4 + cell.green / n,
                            (number & 63) * 4 + cell.blue / n, n, number, 0});
    }
}

}  // namespace glimmo
