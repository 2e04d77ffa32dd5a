// The per-picture filter choice: flat UI pictures compress best unfiltered, photographs
// filtered. Bands of rows spread over the picture are compressed unfiltered, with the
// adaptive choice and with the least-sum choice at the real level, and the smallest result
// decides; the sample is small enough that the choice costs a few per cent of the encoding.
#include <zlib.h>

#include <cstring>
#include <utility>

#include "png/GmPNGWriteStream.h"
#include "png/SFunc.h"

namespace glimmo {
namespace {

constexpr int32_t BandRows = 8;
constexpr int32_t Bands = 8;

// Counts the deflated bytes of what it is fed; the bytes themselves are dropped.
class TDeflatedSize {
  public:
    explicit TDeflatedSize(int level) {
        ready_ = deflateInit2(&stream_, level, Z_DEFLATED, 15, 8, Z_DEFAULT_STRATEGY) == Z_OK;
    }
    ~TDeflatedSize() {
        if (ready_) deflateEnd(&stream_);
    }
    TDeflatedSize(const TDeflatedSize&) = delete;
    TDeflatedSize& operator=(const TDeflatedSize&) = delete;

    void Add(const uint8_t* data, int32_t count) { run(data, count, Z_NO_FLUSH); }
    uint64_t Finish() {
        run(nullptr, 0, Z_FINISH);
        return total_;
    }
    bool Ready() const { return ready_; }

  private:
    void run(const uint8_t* data, int32_t count, int flush) {
        if (!ready_) return;
        stream_.next_in = const_cast<Bytef*>(data);
        stream_.avail_in = static_cast<uInt>(count);
        int result = Z_OK;
        do {
            stream_.next_out = out_;
            stream_.avail_out = sizeof out_;
            result = deflate(&stream_, flush);
            total_ += sizeof out_ - stream_.avail_out;
        } while (result == Z_OK && (stream_.avail_in > 0 || stream_.avail_out == 0 ||
                                    (flush == Z_FINISH && result != Z_STREAM_END)));
    }

    z_stream stream_{};
    bool ready_ = false;
    uint64_t total_ = 0;
    uint8_t out_[16384];
};

}  // namespace

int32_t TGmPNGWriteStream::chooseSmallestFilter(int level) {
    const int32_t width = Source->Width(), height = Source->Height();
    if (width <= 0 || height <= 0) return 1;
    const TAdam7Pass pass = ImagePasses(width, height, false).front();
    TRowBufferBlock buffers(width, rowBits_);
    DeflateState state;
    AttachRowBuffers(state, buffers);
    state.RowBits = rowBits_;
    state.DepthBits = depthBits_;
    state.RowLength = (pass.Width * rowBits_ + 7) / 8 + 1;
    TDeflatedSize none(level), adaptive(level), leastSum(level);
    if (!none.Ready() || !adaptive.Ready() || !leastSum.Ready()) return 1;
    auto pack = [&](int32_t y, uint8_t* out) {
        const uint8_t* mask = alphaOut_ ? maskUsed_->ScanLine(y) : nullptr;
        packRow(Source->ScanLine(y), mask, out, pass);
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
            static const uint8_t noneType = ftNone;
            none.Add(&noneType, 1);
            none.Add(state.CurrentRow, state.RowLength - 1);
            state.FilterMode = 0;
            FilterRow(state);
            adaptive.Add(state.BestRow, state.RowLength);
            state.FilterMode = LeastSumFilterMode;
            FilterRow(state);
            leastSum.Add(state.BestRow, state.RowLength);
            std::swap(state.CurrentRow, state.PreviousRow);
        }
    }
    // Unfiltered rows are cheaper to write: they win unless filtering clearly pays.
    const uint64_t sizes[] = {none.Finish(), adaptive.Finish(), leastSum.Finish()};
    const int32_t modes[] = {1, 0, LeastSumFilterMode};
    int best = sizes[2] < sizes[1] ? 2 : 1;
    if (sizes[static_cast<size_t>(best)] * 100 >= sizes[0] * 99) best = 0;
    return modes[best];
}

}  // namespace glimmo
