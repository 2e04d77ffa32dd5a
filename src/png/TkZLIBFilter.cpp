/*
 * Implements the five PNG row filters and their inverses, the aligned buffer block the deflate
 * state works in, and the choice of filter for each row. FilterRow reads the unfiltered CurrentRow
 * and PreviousRow and leaves the chosen filtered row, type byte first, behind BestRow. It swaps
 * the BestRow and TrialRow pointers instead of copying bytes, so callers read BestRow only after
 * each call. Adaptive mode ranks the candidates with RowScore's byte histogram, and LeastSum ranks
 * them by summed signed magnitudes.
 */
#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "png/SFunc.h"
#include "png/TkZLIB.h"

namespace glimmo {
namespace {

// Selections instead of branches, so that the compiler can filter many bytes at once.
inline uint8_t paethPredictor(int a, int up, int c) {
    // These are the PNG Paeth distances for p = a + up - c, and ties go to a, then to up. Example:
    // a 100, up 50 and c 40 give 10, 60 and 70, so the result is a.
    const int pa = std::abs(up - c), pb = std::abs(a - c), pc = std::abs(a + up - 2 * c);
    const int nearer = pa <= pb ? a : up;
    return static_cast<uint8_t>(std::min(pa, pb) <= pc ? nearer : c);
}

// The predictor of byte I; A is the reconstructed byte one pixel to the left (0 before
// the first pixel), so filtering and unfiltering share it.
inline uint8_t predict(int type, int a, int up, int c) {
    switch (type) {
        case ftSub:
            return static_cast<uint8_t>(a);
        case ftUp:
            return static_cast<uint8_t>(up);
        case ftAverage:
            // Integer division floors, so a 3 and up 4 predict 3.
            return static_cast<uint8_t>((a + up) / 2);
        case ftPaeth:
            return paethPredictor(a, up, c);
        default:
            return 0;
    }
}

template <int Type>
void filterLoop(const uint8_t* row, const uint8_t* previous, uint8_t* out, int length, int bpp) {
    // Only the first pixel's bytes see a and c as 0, and min keeps a row shorter than one pixel
    // inside its length.
    const int head = std::min(bpp, length);
    for (int i = 0; i < head; ++i)
        out[i] = static_cast<uint8_t>(row[i] - predict(Type, 0, previous[i], 0));
    // Row stays unfiltered, so row[i - bpp] is the original left byte, the same value unfilterLoop
    // has already restored by then.
    for (int i = head; i < length; ++i)
        out[i] = static_cast<uint8_t>(row[i] -
                                      predict(Type, row[i - bpp], previous[i], previous[i - bpp]));
}

template <int Type>
void unfilterLoop(uint8_t* row, const uint8_t* previous, int length, int bpp) {
    // The first pixel has no left neighbour; the rest of the row runs without that test.
    const int head = std::min(bpp, length);
    for (int i = 0; i < head; ++i)
        row[i] = static_cast<uint8_t>(row[i] + predict(Type, 0, previous[i], 0));
    // This must run left to right, because row[i - bpp] has to be restored before byte i adds its
    // prediction.
    for (int i = head; i < length; ++i)
        row[i] = static_cast<uint8_t>(row[i] +
                                      predict(Type, row[i - bpp], previous[i], previous[i - bpp]));
}

}  // namespace

void FilterBytes(int type, const uint8_t* row, const uint8_t* previous, uint8_t* out, int length,
                 int bytesPerPixel) {
    switch (type) {
        case ftSub:
            filterLoop<ftSub>(row, previous, out, length, bytesPerPixel);
            break;
        case ftUp:
            filterLoop<ftUp>(row, previous, out, length, bytesPerPixel);
            break;
        case ftAverage:
            filterLoop<ftAverage>(row, previous, out, length, bytesPerPixel);
            break;
        case ftPaeth:
            filterLoop<ftPaeth>(row, previous, out, length, bytesPerPixel);
            break;
        default:
            // ftNone and any unknown type copy the row unchanged.
            std::memcpy(out, row, static_cast<size_t>(length));
            break;
    }
}

bool UnfilterBytes(int type, uint8_t* row, const uint8_t* previous, int length, int bytesPerPixel) {
    switch (type) {
        case ftNone:
            return true;
        case ftSub:
            unfilterLoop<ftSub>(row, previous, length, bytesPerPixel);
            return true;
        case ftUp:
            unfilterLoop<ftUp>(row, previous, length, bytesPerPixel);
            return true;
        case ftAverage:
            unfilterLoop<ftAverage>(row, previous, length, bytesPerPixel);
            return true;
        case ftPaeth:
            unfilterLoop<ftPaeth>(row, previous, length, bytesPerPixel);
            return true;
        default:
            return false;
    }
}

TRowBufferBlock::TRowBufferBlock(int width, int rowBits) {
    // Rounds the stride plus 8 spare bytes up to a multiple of 32. Example: stride 100 gives 139 &
    // ~31 = 128.
    slot_ = static_cast<size_t>((RowStride(width, rowBits) + 39) & ~31);
    // Four row slots, 256 counters for RowScore, 8 spare bytes, and 32 bytes of room for aligning
    // base_.
    const size_t size = 4 * slot_ + 256 * sizeof(uint32_t) + 8 + 32;
    block_.reset(new uint8_t[size]);
    std::memset(block_.get(), 0, size);
    const auto address = reinterpret_cast<uintptr_t>(block_.get());
    // Skips up to 31 bytes to reach a 32-byte boundary; since slot_ is a multiple of 32, every
    // slot and the counters are aligned too.
    base_ = block_.get() + ((32 - address % 32) % 32);
}

void AttachRowBuffers(DeflateState& state, TRowBufferBlock& block) {
    state.CurrentRow = block.Buffer(0);
    state.PreviousRow = block.Buffer(1);
    state.BestRow = block.Buffer(2);
    state.TrialRow = block.Buffer(3);
    state.ByteCounts = block.Counters();
}

namespace {

void applyFilter(DeflateState& state, int type, uint8_t* out) {
    // Out needs RowLength bytes while CurrentRow holds RowLength - 1. Bytes per pixel round up:
    // RowBits 4 gives 1 and 24 gives 3.
    out[0] = static_cast<uint8_t>(type);
    FilterBytes(type, state.CurrentRow, state.PreviousRow, out + 1, state.RowLength - 1,
                (state.RowBits + 7) / 8);
}

void chooseAdaptive(DeflateState& state) {
    applyFilter(state, ftNone, state.BestRow);
    int32_t best = RowScore(state, state.BestRow);
    // A row that already compresses well, and any row at depth 4, stays unfiltered.
    if (best == -1 || state.DepthBits == 4) return;
    // At depths 1 and 8, None's doubled score makes a filter score over twice as high before it
    // replaces None.
    if (state.DepthBits == 1 || state.DepthBits == 8) best *= 2;
    for (int type = ftSub; type <= ftPaeth; ++type) {
        applyFilter(state, type, state.TrialRow);
        const int32_t score = RowScore(state, state.TrialRow);
        // A -1 row is taken at once and ends the search; otherwise only a strictly higher score
        // wins, so ties keep the earlier type.
        if (score == -1 || score > best) {
            std::swap(state.BestRow, state.TrialRow);
            if (score == -1) return;
            best = score;
        }
    }
}

uint64_t magnitudeSum(const uint8_t* row, int length) {
    uint64_t sum = 0;
    // Index 0 is the type byte. Bytes count as signed, so 0xFF adds 1 and 0x80 adds 128.
    for (int i = 1; i < length; ++i) sum += row[i] < 128 ? row[i] : 256 - row[i];
    return sum;
}

void chooseLeastSum(DeflateState& state) {
    applyFilter(state, ftNone, state.BestRow);
    uint64_t best = magnitudeSum(state.BestRow, state.RowLength);
    for (int type = ftSub; type <= ftPaeth; ++type) {
        applyFilter(state, type, state.TrialRow);
        const uint64_t sum = magnitudeSum(state.TrialRow, state.RowLength);
        // Strict less-than keeps the earliest type on ties, with None first.
        if (sum < best) std::swap(state.BestRow, state.TrialRow), best = sum;
    }
}

}  // namespace

bool FiltersRows(TPngFilterMode mode) {
    return mode == TPngFilterMode::Adaptive || mode == TPngFilterMode::LeastSum ||
           (IsFixedFilter(mode) && mode != TPngFilterMode::None);
}

void FilterRow(DeflateState& state) {
    const TPngFilterMode mode = state.FilterMode;
    if (mode == TPngFilterMode::LeastSum) {
        chooseLeastSum(state);
    } else if (mode == TPngFilterMode::Adaptive) {
        chooseAdaptive(state);
    } else if (FiltersRows(mode)) {
        // Filtering into TrialRow and then swapping puts the result behind BestRow, as in the
        // other branches.
        applyFilter(state, FixedFilterType(mode), state.TrialRow);
        std::swap(state.BestRow, state.TrialRow);
    } else {
        applyFilter(state, ftNone, state.BestRow);
    }
}

int32_t RowScore(DeflateState& state, const uint8_t* row) {
    uint32_t* counts = state.ByteCounts;
    std::fill(counts, counts + 256, 0u);
    const int n = state.RowLength;
    // ByteCounts needs 256 counters, and the type byte row[0] is counted too.
    for (int i = 0; i < n; ++i) ++counts[row[i]];
    int distinct = 0;
    uint32_t c1 = 0, c2 = 0, c3 = 0;
    for (int v = 0; v < 256; ++v) {
        const uint32_t c = counts[v];
        if (c == 0) continue;
        ++distinct;
        if (c >= c1) {
            c3 = c2, c2 = c1, c1 = c;
        } else if (c >= c2) {
            c3 = c2, c2 = c;
        } else if (c > c3) {
            c3 = c;
        }
    }
    // Returns -1 for 8 or fewer distinct bytes, or for one byte filling 90% of the row: n 101 with
    // c1 91 gives 9100 >= 9090. The 64-bit products cannot overflow.
    if (distinct <= 8 || uint64_t{c1} * 100 >= uint64_t{90} * static_cast<uint64_t>(n)) return -1;
    // Fewer distinct bytes score higher. Example with RowBits 24: n 301, 100 distinct and a top
    // three of 30 give 2006.67 + 99.67, truncated to 2106.
    const double spread = (n / 1.5) / distinct;
    const double score = state.RowBits < 8 ? spread * 1500 + double(c1 + c2) / n * 1000
                                           : spread * 1000 + double(c1 + c2 + c3) / n * 1000;
    return static_cast<int32_t>(score);
}

}  // namespace glimmo
