// The per-picture filter choice: flat UI pictures compress best unfiltered, photographs
// filtered. Bands of rows spread over the picture are compressed unfiltered, with the
// adaptive choice and with the least-sum choice at the real level, each on its own core
// where there are several, and the smallest result decides; the sample is small enough
// that the choice costs a few per cent of the encoding.
#include <zlib.h>

#include <array>
#include <cstring>
#include <new>
#include <utility>
#include <vector>

#include "png/GmPNGWriteStream.h"
#include "png/SFunc.h"
#include "png/TkZLIBParallel.h"

namespace glimmo {
namespace {

constexpr int32_t BandRows = 8;
constexpr int32_t Bands = 8;

// The deflated size of a sample at the writer's level; the bytes themselves are dropped.
uint64_t deflatedSize(int level, const std::vector<uint8_t>& sample) {
    z_stream stream{};
    if (deflateInit2(&stream, level, Z_DEFLATED, 15, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        throw std::bad_alloc();
    std::array<uint8_t, 16384> out{};
    uint64_t total = 0;
    stream.next_in = const_cast<Bytef*>(sample.data());
    stream.avail_in = static_cast<uInt>(sample.size());
    int result = Z_OK;
    while (result == Z_OK) {
        stream.next_out = out.data();
        stream.avail_out = static_cast<uInt>(out.size());
        result = deflate(&stream, Z_FINISH);
        total += out.size() - stream.avail_out;
    }
    deflateEnd(&stream);
    return total;
}

}  // namespace

TPngFilterMode TGmPNGWriteStream::chooseSmallestFilter(int level) {
    const int32_t width = Source->Width(), height = Source->Height();
    if (width <= 0 || height <= 0) return TPngFilterMode::None;
    const TAdam7Pass pass = ImagePasses(width, height, false).front();
    TRowBufferBlock buffers(width, rowBits_);
    DeflateState state;
    AttachRowBuffers(state, buffers);
    state.RowBits = rowBits_;
    state.DepthBits = depthBits_;
    state.RowLength = (pass.Width * rowBits_ + 7) / 8 + 1;
    auto pack = [&](int32_t y, uint8_t* out) {
        const uint8_t* mask = alphaOut_ ? maskUsed_->ScanLine(y) : nullptr;
        packRow(Source->ScanLine(y), mask, out, pass);
    };
    // The sample's rows three ways: unfiltered, adaptive, least sum.
    std::array<std::vector<uint8_t>, 3> samples;
    auto append = [&](std::vector<uint8_t>& sample, const uint8_t* filtered) {
        sample.insert(sample.end(), filtered, filtered + state.RowLength);
    };
    const int32_t bands = height <= Bands * BandRows ? 1 : Bands;
    const int32_t rows = bands == 1 ? height : BandRows;
    for (int32_t band = 0; band < bands; ++band) {
        const int32_t start = bands == 1 ? 0 : (height - rows) * band / (bands - 1);
        // The row above the band, so that Up and Paeth see what they will see.
        std::memset(state.PreviousRow, 0, static_cast<size_t>(state.RowLength));
        if (start > 0) pack(start - 1, state.PreviousRow);
        for (int32_t y = start; y < start + rows; ++y) {
            pack(y, state.CurrentRow);
            samples[0].push_back(ftNone);
            samples[0].insert(samples[0].end(), state.CurrentRow,
                              state.CurrentRow + state.RowLength - 1);
            state.FilterMode = TPngFilterMode::Adaptive;
            FilterRow(state);
            append(samples[1], state.BestRow);
            state.FilterMode = TPngFilterMode::LeastSum;
            FilterRow(state);
            append(samples[2], state.BestRow);
            std::swap(state.CurrentRow, state.PreviousRow);
        }
    }
    // The three compress at the same time, on other cores where there are any.
    auto unfiltered = StartJob([&] { return deflatedSize(level, samples[0]); });
    auto adaptive = StartJob([&] { return deflatedSize(level, samples[1]); });
    const uint64_t leastSum = deflatedSize(level, samples[2]);
    const uint64_t sizes[] = {unfiltered.get(), adaptive.get(), leastSum};
    // Unfiltered rows are cheaper to write: they win unless filtering clearly pays.
    const TPngFilterMode modes[] = {TPngFilterMode::None, TPngFilterMode::Adaptive,
                                    TPngFilterMode::LeastSum};
    int best = sizes[2] < sizes[1] ? 2 : 1;
    if (sizes[static_cast<size_t>(best)] * 100 >= sizes[0] * 99) best = 0;
    return modes[best];
}

}  // namespace glimmo
