#include "png/TkZLIBParallel.h"

#include <zlib.h>

#include <algorithm>
#include <new>
#include <stdexcept>
#include <thread>

#include "png/TkLibdeflate.h"

namespace glimmo {
namespace {

constexpr size_t WindowSize = 32768;

// The two header bytes zlib itself writes for a 32 KB window at this level.
void zlibHeader(TDeflateCoder coder, int level, uint8_t out[2]) {
    if (level < 0) level = 6;  // zlib's default
    // zlib marks its run-length strategy as its fastest compression.
    const unsigned levelFlags = coder == TDeflateCoder::ZlibRle || level < 2 ? 0
                                : level < 6                                  ? 1
                                : level == 6                                 ? 2
                                                                             : 3;
    unsigned header = (0x78u << 8) | (levelFlags << 6);
    header += 31 - header % 31;
    out[0] = static_cast<uint8_t>(header >> 8);
    out[1] = static_cast<uint8_t>(header);
}

// A raw deflate stream that ends itself even when an exception leaves early.
struct RawDeflater {
    RawDeflater(int level, int strategy) {
        if (deflateInit2(&stream, level, Z_DEFLATED, -15, 8, strategy) != Z_OK)
            throw std::bad_alloc();
    }
    ~RawDeflater() { deflateEnd(&stream); }
    RawDeflater(const RawDeflater&) = delete;
    RawDeflater& operator=(const RawDeflater&) = delete;
    z_stream stream{};
};

}  // namespace

TParallelDeflate::TParallelDeflate(int level, int jobs, Sink sink, TDeflateCoder coder,
                                   size_t bandSize)
    : level_(level),
      jobs_(static_cast<size_t>(std::max(jobs, 1))),
      coder_(coder),
      sink_(std::move(sink)),
      bandSize_(std::max(bandSize != 0                        ? bandSize
                         : coder == TDeflateCoder::Libdeflate ? LibdeflateBandSize
                                                              : DefaultBandSize,
                         WindowSize)) {}

TParallelDeflate::~TParallelDeflate() {
    // Oldest first: a band that never got a thread runs, or breaks its promise, before a
    // later band waiting for its filtered bytes is waited for.
    while (!pending_.empty()) pending_.pop_front();
}

int TParallelDeflate::AvailableJobs() {
    return static_cast<int>(std::clamp(std::thread::hardware_concurrency(), 1u, 8u));
}

void TParallelDeflate::StartPass() {
    if (!band_.rows.empty()) submit(false);
}

void TParallelDeflate::AddRow(const DeflateState& state) {
    if (state.RowLength <= 1) return;  // a pass of no columns has no rows
    const auto length = static_cast<size_t>(state.RowLength - 1);
    const bool sameKind = state.RowLength == band_.rowLength &&
                          state.FilterMode == band_.filterMode && state.RowBits == band_.rowBits &&
                          state.DepthBits == band_.depthBits;
    if (!band_.rows.empty() && (!sameKind || band_.rows.size() + length + 1 > bandSize_))
        submit(false);
    if (band_.rows.empty()) {
        band_.filterMode = state.FilterMode;
        band_.rowBits = state.RowBits;
        band_.depthBits = state.DepthBits;
        band_.rowLength = state.RowLength;
        if (FiltersRows(state.FilterMode))
            band_.above.assign(state.PreviousRow, state.PreviousRow + length);
        band_.rows.reserve(bandSize_ / length * (length + 1) + length + 1);
    }
    if (!FiltersRows(state.FilterMode)) band_.rows.push_back(ftNone);
    band_.rows.insert(band_.rows.end(), state.CurrentRow, state.CurrentRow + length);
}

void TParallelDeflate::Finish() {
    if (finished_) return;
    finished_ = true;
    submit(true);
    while (!pending_.empty()) writeOldest();
    const uint8_t trailer[4] = {static_cast<uint8_t>(adler_ >> 24),
                                static_cast<uint8_t>(adler_ >> 16),
                                static_cast<uint8_t>(adler_ >> 8), static_cast<uint8_t>(adler_)};
    sink_(trailer, sizeof trailer);
}

void TParallelDeflate::submit(bool last) {
    if (pending_.size() >= jobs_) writeOldest();
    auto band = std::make_shared<const Band>(std::move(band_));
    band_ = {};
    auto published = std::make_shared<std::promise<Filtered>>();
    std::shared_future<Filtered> filtered = published->get_future().share();
    auto job = [level = level_, coder = coder_, band, published, before = lastFiltered_, last] {
        // The band's filtered bytes go to the next band's job before this one compresses.
        Filtered mine;
        try {
            mine = filter(band);
        } catch (...) {
            published->set_exception(std::current_exception());
            throw;
        }
        published->set_value(mine);
        const Filtered previous =
            before.valid() && coder != TDeflateCoder::Libdeflate ? before.get() : nullptr;
        return compress(coder, level, *mine, previous.get(), last);
    };
    // A job waits only for earlier bands, so even jobs run when asked for come out right.
    pending_.push_back(StartJob(std::move(job)));
    lastFiltered_ = std::move(filtered);
}

void TParallelDeflate::writeOldest() {
    // Off the queue first, so that a band whose job failed is not asked twice.
    std::future<Compressed> oldest = std::move(pending_.front());
    pending_.pop_front();
    const Compressed block = oldest.get();
    if (!headerWritten_) {
        uint8_t header[2];
        zlibHeader(coder_, level_, header);
        sink_(header, sizeof header);
        headerWritten_ = true;
    }
    sink_(block.bytes.data(), block.bytes.size());
    adler_ = static_cast<uint32_t>(
        adler32_combine(adler_, block.adler, static_cast<z_off_t>(block.inputLength)));
}

TParallelDeflate::Filtered TParallelDeflate::filter(const std::shared_ptr<const Band>& shared) {
    // Rows that are not filtered were stored with their type bytes: they are the input.
    if (!FiltersRows(shared->filterMode)) return {shared, &shared->rows};
    const Band& band = *shared;
    auto result = std::make_shared<std::vector<uint8_t>>();
    std::vector<uint8_t>& out = *result;
    if (band.rows.empty()) return result;
    const int32_t length = band.rowLength - 1;
    TRowBufferBlock buffers(length * 8 / band.rowBits + 1, band.rowBits);
    DeflateState state;
    AttachRowBuffers(state, buffers);
    state.FilterMode = band.filterMode;
    state.RowBits = band.rowBits;
    state.DepthBits = band.depthBits;
    state.RowLength = band.rowLength;
    out.reserve(band.rows.size() / static_cast<size_t>(length) *
                static_cast<size_t>(band.rowLength));
    // The filters only read the current and previous rows, so they point into the band.
    const uint8_t* above = band.above.data();
    for (size_t at = 0; at < band.rows.size(); at += static_cast<size_t>(length)) {
        state.CurrentRow = const_cast<uint8_t*>(band.rows.data() + at);
        state.PreviousRow = const_cast<uint8_t*>(above);
        FilterRow(state);
        out.insert(out.end(), state.BestRow, state.BestRow + band.rowLength);
        above = state.CurrentRow;
    }
    return result;
}

uint64_t TParallelDeflate::CompressedSize(TDeflateCoder coder, int level,
                                          const std::vector<uint8_t>& input) {
    return compress(coder, level, input, nullptr, true).bytes.size();
}

TParallelDeflate::Compressed TParallelDeflate::compress(TDeflateCoder coder, int level,
                                                        const std::vector<uint8_t>& input,
                                                        const std::vector<uint8_t>* before,
                                                        bool last) {
    Compressed block;
    block.inputLength = input.size();
    block.adler = static_cast<uint32_t>(adler32_z(1, input.data(), input.size()));
    if (coder == TDeflateCoder::Libdeflate) {
        block.bytes = LibdeflateBand(level, input.data(), input.size(), last);
        return block;
    }
    RawDeflater deflater(level, coder == TDeflateCoder::ZlibRle ? Z_RLE : Z_DEFAULT_STRATEGY);
    z_stream& zs = deflater.stream;
    if (before != nullptr && !before->empty()) {
        const size_t window = std::min(before->size(), WindowSize);
        deflateSetDictionary(&zs, before->data() + before->size() - window,
                             static_cast<uInt>(window));
    }
    // Room for the worst case and the flush marker; grown if a flush still wants more.
    block.bytes.resize(deflateBound(&zs, static_cast<uLong>(input.size())) + 64);
    zs.next_in = const_cast<Bytef*>(input.data());
    zs.avail_in = static_cast<uInt>(input.size());
    size_t written = 0;
    const int flush = last ? Z_FINISH : Z_SYNC_FLUSH;
    for (;;) {
        zs.next_out = block.bytes.data() + written;
        zs.avail_out = static_cast<uInt>(block.bytes.size() - written);
        const int result = deflate(&zs, flush);
        written = block.bytes.size() - zs.avail_out;
        if (result == Z_STREAM_END || (!last && zs.avail_in == 0 && zs.avail_out > 0)) break;
        if (result != Z_OK && result != Z_BUF_ERROR) throw std::runtime_error("deflate failed");
        block.bytes.resize(block.bytes.size() * 2);
    }
    block.bytes.resize(written);
    return block;
}

}  // namespace glimmo
