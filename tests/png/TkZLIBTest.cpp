// The row filters, the adaptive choice and the deflate block handling.
#include <gtest/gtest.h>

#include "png/TkZLIB.h"
#include "support/PngTestSupport.h"

namespace glimmo::test {
namespace {

// Wraps one filter row with its previous row in a DeflateState, so that FilterRow can be called
// directly. The block holds row.size() * 8 / rowBits pixels; for example, 64 bytes at 24 bits give
// 21 pixels.
struct Rows {
    explicit Rows(int rowBits, std::vector<uint8_t> row, std::vector<uint8_t> previous = {})
        : block(static_cast<int>(row.size()) * 8 / rowBits, rowBits) {
        AttachRowBuffers(state, block);
        state.RowBits = rowBits;
        state.DepthBits = rowBits;
        // RowLength is one more than the data bytes; the extra byte is the filter type byte, which
        // the adaptive scoring counts too.
        state.RowLength = static_cast<int32_t>(row.size()) + 1;
        std::copy(row.begin(), row.end(), state.CurrentRow);
        std::copy(previous.begin(), previous.end(), state.PreviousRow);
    }
    TRowBufferBlock block;
    DeflateState state;
};

// With 3 bytes per pixel, Sub copies the first pixel's 3 bytes and subtracts the byte 3 places
// earlier from each later byte; for example, filtered[10] = row[10] - row[7]. Each type from
// ftNone to ftPaeth must then unfilter in place back to the original row.
TEST(TkZLIB, FiltersRoundTripAndSubStartsAfterOnePixel) {
    std::vector<uint8_t> row(30), previous(30);
    for (int i = 0; i < 30; ++i) {
        row[i] = static_cast<uint8_t>(i * 37 + 5);
        previous[i] = static_cast<uint8_t>(200 - i * 11);
    }
    for (int type = ftNone; type <= ftPaeth; ++type) {
        std::vector<uint8_t> filtered(30);
        FilterBytes(type, row.data(), previous.data(), filtered.data(), 30, 3);
        if (type == ftSub) {
            EXPECT_EQ(std::vector<uint8_t>(filtered.begin(), filtered.begin() + 3),
                      std::vector<uint8_t>(row.begin(), row.begin() + 3));
            EXPECT_EQ(filtered[10], static_cast<uint8_t>(row[10] - row[7]));
        }
        ASSERT_TRUE(UnfilterBytes(type, filtered.data(), previous.data(), 30, 3));
        EXPECT_EQ(filtered, row) << type;
    }
    // Type 5 lies past ftPaeth, so unfiltering must report failure instead of changing the row.
    EXPECT_FALSE(UnfilterBytes(5, row.data(), previous.data(), 30, 3));
}

TEST(TkZLIB, AdaptiveChoice) {
    std::vector<uint8_t> ramp(64), noisy(64);
    for (int i = 0; i < 64; ++i) {
        ramp[i] = static_cast<uint8_t>(i * 3);  // Sub makes it constant
        noisy[i] = static_cast<uint8_t>((i * 97) ^ (i * 13));
    }
    {
        Rows rows(24, ramp);
        rows.state.FilterMode = TPngFilterMode::Adaptive;
        FilterRow(rows.state);
        EXPECT_EQ(rows.state.BestRow[0], ftSub);
    }
    {
        Rows rows(4, noisy);  // 4-bit rows always stay unfiltered
        rows.state.FilterMode = TPngFilterMode::Adaptive;
        FilterRow(rows.state);
        EXPECT_EQ(rows.state.BestRow[0], ftNone);
    }
    {
        std::vector<uint8_t> few(64);
        for (int i = 0; i < 64; ++i) few[i] = static_cast<uint8_t>((i % 8) * 40);
        Rows rows(24, few);  // 8 distinct byte values, the type byte 0 among them
        rows.state.FilterMode = TPngFilterMode::Adaptive;
        FilterRow(rows.state);
        EXPECT_EQ(rows.state.BestRow[0], ftNone);
        EXPECT_EQ(RowScore(rows.state, rows.state.BestRow), -1);
    }
}

TEST(TkZLIB, BlockSizeOutOfRangeFallsBackTo32768) {
    // 262144 and 0 both fall back to 32768 while 100000 is kept, so the accepted range includes
    // 100000 and excludes both of the other sizes.
    for (const auto& [asked, used] : {std::pair{262144, 32768}, {100000, 100000}, {0, 32768}}) {
        DeflateState state;
        ASSERT_EQ(DeflateBegin(state, -1, asked), 0);
        EXPECT_EQ(state.BlockSize, used);
        DeflateEnd(state);
        DeflateEnd(state);  // a second end is harmless
    }
}

// With 1000-byte blocks, the output must come out as full blocks followed by one non-empty
// remainder. At least six blocks means the output of the 5000 bytes must exceed 5000 bytes.
TEST(TkZLIB, FinishEmitsFullBlocksThenTheRest) {
    DeflateState state;
    std::vector<size_t> blocks;
    state.EmitBlock = [&](DeflateState& s) {
        // The bytes written into the current block: its size minus the output space zlib has left.
        blocks.push_back(static_cast<size_t>(s.BlockSize) - s.Stream.avail_out);
        return 0;
    };
    ASSERT_EQ(DeflateBegin(state, 0, 1000), 0);
    std::vector<uint8_t> data(5000, 3);
    EXPECT_GE(DeflateData(state, data.data(), 5000), 0);
    EXPECT_EQ(DeflateFinish(state), 0);
    ASSERT_GE(blocks.size(), 6u);
    for (size_t i = 0; i + 1 < blocks.size(); ++i) EXPECT_EQ(blocks[i], 1000u);
    EXPECT_GT(blocks.back(), 0u);
}

}  // namespace
}  // namespace glimmo::test
