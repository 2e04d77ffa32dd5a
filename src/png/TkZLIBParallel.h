// Filtering and deflate spread over the processor's cores. The rows are cut into bands
// that are filtered and compressed at the same time; the raw deflate of each band, ended
// on a byte boundary by an empty stored block, is joined behind one zlib header and closed
// with the Adler-32 of the whole. Any inflater reads the result as one ordinary zlib
// stream. zlib primes each band with the 32 KB of filtered bytes before it, so that
// matches reach back over the cut as in one stream; libdeflate cannot be primed and gets
// larger bands instead.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <future>
#include <memory>
#include <system_error>
#include <vector>

#include "png/TkZLIB.h"

namespace glimmo {

// Runs Job on a thread of its own; where no thread can be had, it runs when its result is
// asked for, so the work is done either way.
template <class Job>
auto StartJob(Job job) {
    try {
        return std::async(std::launch::async, job);
    } catch (const std::system_error&) {
        return std::async(std::launch::deferred, std::move(job));
    }
}

class TParallelDeflate {
  public:
    // Receives the compressed bytes in stream order, on the caller's thread.
    using Sink = std::function<void(const uint8_t* data, size_t count)>;
    static constexpr size_t DefaultBandSize = 262144;
    static constexpr size_t LibdeflateBandSize = 1048576;

    // Level as deflateInit takes it (-1 for zlib's default); Jobs bands in flight at most;
    // a band size of 0 takes the coder's own.
    TParallelDeflate(int level, int jobs, Sink sink, TDeflateCoder coder = TDeflateCoder::Zlib,
                     size_t bandSize = 0);
    ~TParallelDeflate();
    TParallelDeflate(const TParallelDeflate&) = delete;
    TParallelDeflate& operator=(const TParallelDeflate&) = delete;

    // The next row has no row above it.
    void StartPass();
    // The state's current row, unfiltered, to be filtered as the state's fields say; its
    // previous row is read only when the row opens a band.
    void AddRow(const DeflateState& state);
    // Compresses what is left, writes every band and the trailer. Rows may not follow.
    void Finish();

    // The cores worth using: the hardware's count, at least 1 and at most 8.
    static int AvailableJobs();
    // The size of Input as one raw deflate stream of this coder, for comparing candidates.
    static uint64_t CompressedSize(TDeflateCoder coder, int level,
                                   const std::vector<uint8_t>& input);

  private:
    struct Band {
        TPngFilterMode filterMode = TPngFilterMode::None;
        int32_t rowBits = 8, depthBits = 8;
        int32_t rowLength = 0;       // filter-type byte included
        std::vector<uint8_t> above;  // the unfiltered row before the first one
        // Unfiltered rows, without their type bytes; for a mode that does not filter,
        // with them, so that they go to deflate as they are.
        std::vector<uint8_t> rows;
    };
    struct Compressed {
        std::vector<uint8_t> bytes;
        uint32_t adler = 1;
        size_t inputLength = 0;
    };
    using Filtered = std::shared_ptr<const std::vector<uint8_t>>;

    static Filtered filter(const std::shared_ptr<const Band>& band);
    // Before: the filtered bytes of the band before, which zlib is primed with.
    static Compressed compress(TDeflateCoder coder, int level, const std::vector<uint8_t>& input,
                               const std::vector<uint8_t>* before, bool last);
    void submit(bool last);
    void writeOldest();

    int level_;
    size_t jobs_;
    TDeflateCoder coder_;
    Sink sink_;
    size_t bandSize_;
    Band band_;
    // The filtered bytes of the band last submitted, once its job has them.
    std::shared_future<Filtered> lastFiltered_;
    std::deque<std::future<Compressed>> pending_;
    uint32_t adler_ = 1;
    bool headerWritten_ = false;
    bool finished_ = false;
};

}  // namespace glimmo
