// The per-picture choice of the smaller-file mode: flat UI pictures compress best
// unfiltered through libdeflate, photographs filtered, often smallest with zlib matching
// only runs. Bands of rows spread over the picture are compressed unfiltered, with the
// adaptive choice and with the least-sum choice at the real level, the last also by runs,
// on other cores where there are any, and the smallest result decides; the sample is
// small enough that the choice costs a few per cent of the encoding.
#include <array>
#include <cstring>
#include <future>
#include <utility>
#include <vector>

#include "png/GmPNGWriteStream.h"
#include "png/SFunc.h"
#include "png/TkZLIBParallel.h"

namespace glimmo {
namespace {

constexpr int32_t BandRows = 8;
constexpr int32_t Bands = 8;

}  // namespace

TGmPNGWriteStream::TSmallestChoice TGmPNGWriteStream::chooseSmallest(int level) {
    const int32_t width = Source->Width(), height = Source->Height();
    if (width <= 0 || height <= 0) return {TPngFilterMode::None, TDeflateCoder::Libdeflate};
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
    const TSmallestChoice candidates[] = {{TPngFilterMode::None, TDeflateCoder::Zlib},
                                          {TPngFilterMode::None, TDeflateCoder::Libdeflate},
                                          {TPngFilterMode::Adaptive, TDeflateCoder::Libdeflate},
                                          {TPngFilterMode::LeastSum, TDeflateCoder::Libdeflate},
                                          {TPngFilterMode::LeastSum, TDeflateCoder::ZlibRle}};
    const std::vector<uint8_t>* inputs[] = {&samples[0], &samples[0], &samples[1], &samples[2],
                                            &samples[2]};
    constexpr size_t Count = std::size(candidates);
    auto size = [&](size_t i) {
        return TParallelDeflate::CompressedSize(candidates[i].Coder, level, *inputs[i]);
    };
    // They compress at the same time, on other cores where there are any.
    std::vector<std::future<uint64_t>> jobs;
    for (size_t i = 0; i + 1 < Count; ++i) jobs.push_back(StartJob([&size, i] { return size(i); }));
    std::array<uint64_t, Count> sizes{};
    sizes[Count - 1] = size(Count - 1);
    for (size_t i = 0; i + 1 < Count; ++i) sizes[i] = jobs[i].get();
    const auto smallest = [&](size_t from, size_t to) {
        size_t best = from;
        for (size_t i = from + 1; i < to; ++i)
            if (sizes[i] < sizes[best]) best = i;
        return best;
    };
    const size_t unfiltered = smallest(0, 2), filtered = smallest(2, Count);
    // Unfiltered rows are cheaper to write: they win unless filtering clearly pays.
    return candidates[sizes[filtered] * 100 < sizes[unfiltered] * 99 ? filtered : unfiltered];
}

}  // namespace glimmo
