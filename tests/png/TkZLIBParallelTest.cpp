// Filtering and deflate on several cores: whatever the cut and the coder, zlib's own
// inflater gets every row back from one stream, and the cuts cost next to nothing in size.
#include <gtest/gtest.h>
#include <zlib.h>

#include <stdexcept>

#include "png/TkZLIB.h"
#include "png/TkZLIBParallel.h"

namespace glimmo::test {
namespace {

// A pass of Rows rows of Length bytes each (filter-type byte not counted).
struct Pass {
    // Length counts the pixel bytes of one row, without the filter-type byte.
    int32_t length, rows;
};

// Screen-like 24-bit rows: flat runs, a gradient and some noise, the same from row to row
// for stretches, so that matches reach back over band cuts.
std::vector<uint8_t> pictureRow(int32_t length, int32_t y) {
    std::vector<uint8_t> row(static_cast<size_t>(length));
    // The noise seed depends only on y / 7, so seven consecutive rows share the same noisy tail.
    uint32_t noise = static_cast<uint32_t>(y / 7) * 2654435761u;
    for (int32_t i = 0; i < length; ++i) {
        noise = noise * 1103515245u + 12345u;
        // For 3000 bytes: bytes 0–999 are flat (200–202, changing every 50 rows), 1000–1999 are a
        // gradient shifted by y, and 2000–2999 hold the top four bits of the generator (0–15).
        row[i] = i < length / 3       ? static_cast<uint8_t>(200 + (y / 50) % 3)
                 : i < 2 * length / 3 ? static_cast<uint8_t>(i / 3 + y)
                                      : static_cast<uint8_t>(noise >> 28);
    }
    return row;
}

struct Encoded {
    std::vector<uint8_t> bytes;
    std::vector<size_t> blocks;
};

Encoded encodeRows(const std::vector<Pass>& passes, TPngFilterMode filterMode, int level, int jobs,
                   TDeflateCoder coder = TDeflateCoder::Zlib) {
    const int32_t widest = std::max_element(passes.begin(), passes.end(), [](auto a, auto b) {
                               return a.length < b.length;
                           })->length;
    TRowBufferBlock buffers(widest / 3 + 1, 24);
    DeflateState state;
    AttachRowBuffers(state, buffers);
    state.RowBits = state.DepthBits = 24;
    state.FilterMode = filterMode;
    Encoded out;
    state.EmitBlock = [&](DeflateState& s) {
        // The bytes emitted so far are the block size minus the room left in the output block;
        // returning 0 lets the encoder go on.
        const size_t n = static_cast<size_t>(s.BlockSize) - s.Stream.avail_out;
        out.blocks.push_back(n);
        out.bytes.insert(out.bytes.end(), s.OutputBlock.get(), s.OutputBlock.get() + n);
        return 0;
    };
    // 8192 is the output block size, which the cut test later expects every block but the last to
    // fill.
    EXPECT_EQ(DeflateBegin(state, level, 8192, jobs, coder), 0);
    for (const Pass& pass : passes) {
        // Each pass is started with its full row length, filter byte included, before any of its
        // rows.
        DeflateStartPass(state, pass.length + 1);
        for (int32_t y = 0; y < pass.rows; ++y) {
            const auto row = pictureRow(pass.length, y);
            std::copy(row.begin(), row.end(), state.CurrentRow);
            EXPECT_GE(DeflateRow(state), 0);
            // The swap must follow DeflateRow, so the row just encoded becomes the row above for
            // Up, Average and Paeth on the next row.
            std::swap(state.CurrentRow, state.PreviousRow);
        }
    }
    EXPECT_EQ(DeflateFinish(state), 0);
    return out;
}

// Inflates with zlib and unfilters pass by pass; the rows must be what went in.
void expectRowsBack(const std::vector<uint8_t>& compressed, const std::vector<Pass>& passes) {
    size_t size = 0;
    for (const Pass& pass : passes) size += size_t(pass.length + 1) * size_t(pass.rows);
    // One spare byte lets uncompress report a stream that inflates to more than expected, so the
    // length check catches it instead of a buffer error.
    std::vector<uint8_t> data(size + 1);
    uLongf length = static_cast<uLongf>(data.size());
    ASSERT_EQ(
        uncompress(data.data(), &length, compressed.data(), static_cast<uLong>(compressed.size())),
        Z_OK);
    ASSERT_EQ(length, size);
    uint8_t* at = data.data();
    for (const Pass& pass : passes) {
        // Each pass is unfiltered against a zero row above its first row, so the encoder must
        // start each pass the same way.
        std::vector<uint8_t> above(static_cast<size_t>(pass.length), 0);
        for (int32_t y = 0; y < pass.rows; ++y, at += pass.length + 1) {
            // The last argument is 3 bytes per pixel, the distance Sub, Average and Paeth look
            // back.
            ASSERT_TRUE(UnfilterBytes(at[0], at + 1, above.data(), pass.length, 3));
            const std::vector<uint8_t> row(at + 1, at + 1 + pass.length);
            ASSERT_EQ(row, pictureRow(pass.length, y))
                << "pass of " << pass.length << ", row " << y;
            above = row;
        }
    }
}

TEST(TkZLIBParallel, ZlibInflatesOneStreamWhateverTheCut) {
    // The number of 3000-byte rows in one band, so "ends on a cut" covers three bands' worth of
    // rows.
    const int32_t bandRows = int32_t(TParallelDeflate::DefaultBandSize / 3000);
    struct Case {
        const char* name;
        std::vector<Pass> passes;
        TPngFilterMode filterMode;
        int level, jobs;
        TDeflateCoder coder = TDeflateCoder::Zlib;
    } cases[] = {
        {"less than a band", {{3000, 40}}, TPngFilterMode::Adaptive, -1, 2},
        {"ends on a cut", {{3000, 3 * bandRows}}, TPngFilterMode::None, -1, 2},
        {"passes of two lengths, more bands than jobs",
         {{1501, 200}, {3000, 250}},
         TPngFilterMode::Adaptive,
         9,
         2},
        {"least sum on three jobs", {{3000, 300}}, TPngFilterMode::LeastSum, -1, 3},
        {"stored blocks", {{3000, 200}}, TPngFilterMode::Average, 0, 2},
        {"one job: the single stream, read back the same way",
         {{3000, 200}},
         TPngFilterMode::Adaptive,
         1,
         1},
        {"libdeflate, bands of passes of two lengths",
         {{1501, 500}, {3000, 700}},
         TPngFilterMode::LeastSum,
         -1,
         2,
         TDeflateCoder::Libdeflate},
        {"libdeflate, one band",
         {{3000, 40}},
         TPngFilterMode::None,
         9,
         1,
         TDeflateCoder::Libdeflate},
        {"libdeflate, stored",
         {{3000, 400}},
         TPngFilterMode::None,
         0,
         2,
         TDeflateCoder::Libdeflate},
        {"runs only", {{3000, 300}}, TPngFilterMode::LeastSum, -1, 2, TDeflateCoder::ZlibRle},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Encoded parallel = encodeRows(c.passes, c.filterMode, c.level, c.jobs, c.coder);
        expectRowsBack(parallel.bytes, c.passes);
        // Every emitted block but the last must be full, even where bands join.
        for (size_t i = 0; i + 1 < parallel.blocks.size(); ++i)
            ASSERT_EQ(parallel.blocks[i], 8192u);
    }
}

TEST(TkZLIBParallel, CutsCostUnderOnePercentOfOneStream) {
    // 5760 bytes is 1920 pixels of three bytes.
    const std::vector<Pass> passes = {{5760, 400}};  // 2.3 MB of 1920-pixel rows: nine bands
    for (const TPngFilterMode filterMode : {TPngFilterMode::Adaptive, TPngFilterMode::None}) {
        const Encoded single = encodeRows(passes, filterMode, -1, 1);
        const Encoded parallel = encodeRows(passes, filterMode, -1, 2);
        EXPECT_LE(parallel.bytes.size(), single.bytes.size() + single.bytes.size() / 100);
        EXPECT_EQ(parallel.bytes[0], single.bytes[0]);  // the header zlib itself writes
        EXPECT_EQ(parallel.bytes[1], single.bytes[1]);
    }
}

TEST(TkZLIBParallel, ARefusedBlockStopsTheStreamAndEndingIsSafe) {
    TRowBufferBlock buffers(1001, 24);
    DeflateState state;
    AttachRowBuffers(state, buffers);
    state.RowBits = state.DepthBits = 24;
    // The emitter fails on its first call, so the error must come out of DeflateRow or
    // DeflateFinish once a block fills.
    state.EmitBlock = [](DeflateState&) -> int32_t { throw std::runtime_error("disk full"); };
    ASSERT_EQ(DeflateBegin(state, -1, 8192, 2), 0);
    DeflateStartPass(state, 3001);
    EXPECT_EQ(DeflateData(state, state.CurrentRow, 10), Z_STREAM_ERROR);  // rows only
    EXPECT_THROW(
        {
            for (int32_t y = 0; y < 400; ++y) {
                const auto row = pictureRow(3000, y);
                std::copy(row.begin(), row.end(), state.CurrentRow);
                DeflateRow(state);
            }
            DeflateFinish(state);
        },
        std::runtime_error);
    // DeflateEnd still has to run after the exception, on a state left mid-stream.
    DeflateEnd(state);
}

}  // namespace
}  // namespace glimmo::test
