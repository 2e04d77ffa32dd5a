#include "dib/GmDIBColorHistogram.h"

namespace glimmo {
namespace {

constexpr uint32_t EmptyKey = 0xFFFFFFFF;  // no 24-bit colour has it

inline uint32_t hashOf(uint32_t key) {
    return key * 0x9E3779B1u;
}

}  // namespace

TColorHistogram::TColorHistogram(const TDIBRecord& source) {
    if (countExact(source)) {
        for (uint32_t slot = 0; slot < keys_.size(); ++slot) {
            if (keys_[slot] == EmptyKey) continue;
            const uint32_t key = keys_[slot];
            entries_.push_back({double(key >> 16), double((key >> 8) & 255), double(key & 255),
                                double(counts_[slot]), key, 0});
        }
        counts_ = {};
        return;
    }
    exact_ = false;
    keys_ = {}, counts_ = {};
    countCells(source);
}

void TColorHistogram::TakeIndices() {
    if (exact_) {
        slotIndex_.assign(keys_.size(), 0);
        for (const TColorEntry& e : entries_)
            slotIndex_[findSlot(e.Key)] = static_cast<uint8_t>(e.Index);
    } else {
        cellIndex_.assign(1u << 18, 0);
        for (const TColorEntry& e : entries_) cellIndex_[e.Key] = static_cast<uint8_t>(e.Index);
    }
}

uint32_t TColorHistogram::findSlot(uint32_t key) const {
    uint32_t slot = hashOf(key) >> 8 & mask_;
    while (keys_[slot] != key && keys_[slot] != EmptyKey) slot = (slot + 1) & mask_;
    return slot;
}

void TColorHistogram::grow() {
    std::vector<uint32_t> keys = std::move(keys_), counts = std::move(counts_);
    mask_ = static_cast<uint32_t>(keys.size() * 2 - 1);
    keys_.assign(keys.size() * 2, EmptyKey);
    counts_.assign(keys.size() * 2, 0);
    for (size_t i = 0; i < keys.size(); ++i) {
        if (keys[i] == EmptyKey) continue;
        const uint32_t slot = findSlot(keys[i]);
        keys_[slot] = keys[i];
        counts_[slot] = counts[i];
    }
}

bool TColorHistogram::countExact(const TDIBRecord& source) {
    keys_.assign(4096, EmptyKey);
    counts_.assign(4096, 0);
    mask_ = 4095;
    uint32_t used = 0;
    for (int32_t y = 0; y < source.Height(); ++y) {
        const uint8_t* p = source.Row(y);
        uint32_t last = EmptyKey, lastSlot = 0;
        for (int32_t x = 0; x < source.Width(); ++x, p += 3) {
            const uint32_t key = packed(p);
            // Runs of one colour are the rule in screenshots.
            if (key != last) {
                lastSlot = findSlot(key);
                if (keys_[lastSlot] == EmptyKey) {
                    if (++used > MaxExactColors) return false;
                    keys_[lastSlot] = key;
                    if (size_t{used} * 2 > keys_.size()) {
                        grow();
                        lastSlot = findSlot(key);
                    }
                }
                last = key;
            }
            ++counts_[lastSlot];
        }
    }
    return true;
}

void TColorHistogram::countCells(const TDIBRecord& source) {
    struct Cell {
        uint64_t count = 0, red = 0, green = 0, blue = 0;
    };
    std::vector<Cell> cells(1u << 18);
    for (int32_t y = 0; y < source.Height(); ++y) {
        const uint8_t* p = source.Row(y);
        for (int32_t x = 0; x < source.Width(); ++x, p += 3) {
            Cell& cell = cells[cellOf(p)];
            ++cell.count;
            cell.red += p[2];
            cell.green += p[1];
            cell.blue += p[0];
        }
    }
    for (uint32_t number = 0; number < cells.size(); ++number) {
        const Cell& cell = cells[number];
        if (cell.count == 0) continue;
        const double n = double(cell.count);
        entries_.push_back({cell.red / n, cell.green / n, cell.blue / n, n, number, 0});
    }
}

}  // namespace glimmo
