#include "png/TkZLIB.h"

#include "png/TkZLIBParallel.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <stdexcept>

namespace glimmo {

DeflateState::DeflateState() = default;

DeflateState::~DeflateState() {
    DeflateEnd(*this);
}

namespace {

void resetOutput(DeflateState& state) {
    state.Stream.next_out = state.OutputBlock.get();
    state.Stream.avail_out = static_cast<uInt>(state.BlockSize);
}

int32_t emitFullBlock(DeflateState& state) {
    const int32_t result = state.EmitBlock ? state.EmitBlock(state) : 0;
    resetOutput(state);
    return result;
}

// Copies compressed bytes into the output block, which leaves whenever it is full.
void appendOutput(DeflateState& state, const uint8_t* data, size_t count) {
    while (count > 0) {
        const size_t taken = std::min<size_t>(count, state.Stream.avail_out);
        std::memcpy(state.Stream.next_out, data, taken);
        state.Stream.next_out += taken;
        state.Stream.avail_out -= static_cast<uInt>(taken);
        data += taken;
        count -= taken;
        if (state.Stream.avail_out == 0 && emitFullBlock(state) != 0)
            throw std::runtime_error("output refused");
    }
}

}  // namespace

int32_t DeflateBegin(DeflateState& state, int level, int32_t blockSize, int jobs,
                     TDeflateCoder coder) {
    DeflateEnd(state);
    if (blockSize <= 0 || blockSize >= 262144) blockSize = 32768;
    state.OutputBlock.reset(new (std::nothrow) uint8_t[static_cast<size_t>(blockSize)]);
    if (!state.OutputBlock) return -1;
    state.BlockSize = blockSize;
    state.Stream = z_stream{};
    resetOutput(state);
    if (jobs > 1 || coder != TDeflateCoder::Zlib) {
        // Each band has a deflate stream of its own; one for the whole picture would only
        // hold its window and tables (about 270 KB) unused.
        state.Parallel = std::make_unique<TParallelDeflate>(
            level, jobs,
            [&state](const uint8_t* data, size_t count) { appendOutput(state, data, count); },
            coder);
        return 0;
    }
    if (deflateInit2(&state.Stream, level, Z_DEFLATED, 15, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        return -1;
    state.ZlibReady = true;
    return 0;
}

void DeflateStartPass(DeflateState& state, int32_t rowLength) {
    state.RowLength = rowLength;
    std::memset(state.PreviousRow, 0, static_cast<size_t>(rowLength));
    if (state.Parallel) state.Parallel->StartPass();
}

int32_t DeflateRow(DeflateState& state) {
    if (state.Parallel) {
        state.Parallel->AddRow(state);
        return Z_OK;
    }
    if (!FiltersRows(state.FilterMode)) {
        // An unfiltered row goes to zlib as it is, behind its type byte, without a copy.
        static const uint8_t noneType = ftNone;
        const int32_t result = DeflateData(state, &noneType, 1);
        return result < 0 ? result : DeflateData(state, state.CurrentRow, state.RowLength - 1);
    }
    FilterRow(state);
    return DeflateData(state, state.BestRow, state.RowLength);
}

int32_t DeflateData(DeflateState& state, const uint8_t* data, int32_t count) {
    // A stream that never started cannot take data: the encoder reports a write error.
    if (!state.ZlibReady) return Z_STREAM_ERROR;
    // Bands are cut at rows: bytes from outside the row path cannot join them.
    if (state.Parallel) return Z_STREAM_ERROR;
    state.Stream.next_in = const_cast<Bytef*>(data);
    state.Stream.avail_in = static_cast<uInt>(count);
    int32_t result = Z_OK;
    while (state.Stream.avail_in > 0) {
        result = deflate(&state.Stream, Z_NO_FLUSH);
        if (result < 0) return result;
        if (state.Stream.avail_out == 0) {
            const int32_t emitted = emitFullBlock(state);
            if (emitted != 0) return emitted;
        }
    }
    return result;
}

int32_t DeflateFinish(DeflateState& state) {
    if (state.Parallel) {
        // Whatever happens, the blocks in flight are waited for and the stream ends here.
        const std::unique_ptr<TParallelDeflate> parallel = std::move(state.Parallel);
        parallel->Finish();
        if (static_cast<int32_t>(state.Stream.avail_out) < state.BlockSize) emitFullBlock(state);
        return 0;
    }
    if (!state.ZlibReady) return -1;
    int32_t result = Z_OK;
    while (result != Z_STREAM_END) {
        result = deflate(&state.Stream, Z_FINISH);
        if (result < 0) break;
        if (result != Z_STREAM_END && state.Stream.avail_out == 0) emitFullBlock(state);
    }
    if (result >= 0 && static_cast<int32_t>(state.Stream.avail_out) < state.BlockSize)
        emitFullBlock(state);
    deflateReset(&state.Stream);
    return result < 0 ? -1 : 0;
}

void DeflateEnd(DeflateState& state) {
    state.Parallel.reset();
    state.OutputBlock.reset();
    state.BlockSize = 0;
    if (state.ZlibReady) deflateEnd(&state.Stream);
    state.ZlibReady = false;
}

InflateState::InflateState() = default;

InflateState::~InflateState() {
    InflateEnd(*this);
}

int32_t InflateBegin(InflateState& state, int32_t maxRowLength) {
    InflateEnd(state);
    state.Input.assign(InflateState::InputSize, 0);
    state.CurrentRow.assign(static_cast<size_t>(maxRowLength), 0);
    state.PreviousRow.assign(static_cast<size_t>(maxRowLength), 0);
    state.Stream = z_stream{};
    if (inflateInit(&state.Stream) != Z_OK) return -1;
    state.ZlibReady = true;
    return 0;
}

void InflateStartPass(InflateState& state, int32_t rowLength) {
    state.RowLength = rowLength;
    // InflateRow swaps before it inflates: this buffer becomes the first row's previous.
    std::memset(state.CurrentRow.data(), 0, static_cast<size_t>(rowLength));
}

namespace {

// Inflates until the row buffer holds RowLength bytes.
int32_t inflateWholeRow(InflateState& state) {
    z_stream& zs = state.Stream;
    zs.next_out = state.CurrentRow.data();
    zs.avail_out = static_cast<uInt>(state.RowLength);
    while (zs.avail_out > 0) {
        if (zs.avail_in == 0) {
            const int32_t got =
                state.ReadInput ? state.ReadInput(state.Input.data(), InflateState::InputSize) : -1;
            if (got <= 0) return -1;
            zs.next_in = state.Input.data();
            zs.avail_in = static_cast<uInt>(got);
        }
        const int result = inflate(&zs, Z_NO_FLUSH);
        // The stream may end exactly with the last row, never before it.
        if (result == Z_STREAM_END && zs.avail_out == 0) return 0;
        if (result != Z_OK && result != Z_BUF_ERROR) return -1;
    }
    return 0;
}

}  // namespace

int32_t InflateRow(InflateState& state) {
    std::swap(state.CurrentRow, state.PreviousRow);
    if (!state.ZlibReady || inflateWholeRow(state) < 0) return -1;
    const bool known =
        UnfilterBytes(state.CurrentRow[0], state.CurrentRow.data() + 1,
                      state.PreviousRow.data() + 1, state.RowLength - 1, state.BytesPerPixel);
    return known ? 0 : -1;
}

void InflateReset(InflateState& state) {
    if (state.ZlibReady) inflateReset(&state.Stream);
}

void InflateEnd(InflateState& state) {
    if (state.ZlibReady) inflateEnd(&state.Stream);
    state.ZlibReady = false;
}

}  // namespace glimmo
