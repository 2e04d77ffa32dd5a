// The driver between the PNG codec and zlib: the five PNG row filters with a fixed or
// adaptive choice, deflate whose full output blocks leave as IDAT chunks, and the inflate
// side that hands the decoder one unfiltered row at a time.
#pragma once

#include <zlib.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "png/PngFilterMode.h"

namespace glimmo {

class TParallelDeflate;

// Who compresses the bands of rows: zlib, whose streams start primed with the bytes
// before them; zlib matching only runs of one byte (Z_RLE), fast and the smallest on
// filtered photographs; or libdeflate, faster and smaller than zlib at the same level.
enum class TDeflateCoder : uint8_t { Zlib, ZlibRle, Libdeflate };

enum TFilterType : uint8_t { ftNone = 0, ftSub = 1, ftUp = 2, ftAverage = 3, ftPaeth = 4 };

// Filters Length bytes of Row against Previous (zeros for a pass's first row) into Out.
void FilterBytes(int type, const uint8_t* row, const uint8_t* previous, uint8_t* out, int length,
                 int bytesPerPixel);
// Reverses FilterBytes in place; false for an unknown filter type.
bool UnfilterBytes(int type, uint8_t* row, const uint8_t* previous, int length, int bytesPerPixel);

// The four row buffers and the byte counters, in one block per image.
class TRowBufferBlock {
  public:
    TRowBufferBlock(int width, int rowBits);
    uint8_t* Buffer(int index) { return base_ + index * slot_; }
    uint32_t* Counters() { return reinterpret_cast<uint32_t*>(base_ + 4 * slot_); }

  private:
    std::unique_ptr<uint8_t[]> block_;
    uint8_t* base_ = nullptr;
    size_t slot_ = 0;
};

struct DeflateState {
    DeflateState();
    ~DeflateState();
    DeflateState(const DeflateState&) = delete;
    DeflateState& operator=(const DeflateState&) = delete;

    z_stream Stream{};
    std::unique_ptr<uint8_t[]> OutputBlock;
    int32_t BlockSize = 0;
    // Writes the filled part of OutputBlock; 0 means go on.
    std::function<int32_t(DeflateState&)> EmitBlock;
    int32_t RowLength = 0;
    uint8_t* CurrentRow = nullptr;
    uint8_t* PreviousRow = nullptr;
    int32_t RowBits = 8;
    // Smallest acts as None here: the writer resolves it before the rows come.
    TPngFilterMode FilterMode = TPngFilterMode::None;
    int32_t DepthBits = 8;
    uint8_t* BestRow = nullptr;
    uint8_t* TrialRow = nullptr;
    uint32_t* ByteCounts = nullptr;
    bool ZlibReady = false;
    // Set when the rows are filtered and compressed in bands (on several cores, or by a
    // coder other than plain zlib); Stream is then no zlib stream (ZlibReady stays false)
    // and only tracks the output block.
    std::unique_ptr<TParallelDeflate> Parallel;
};

// Points the state's current, previous, best and trial rows and counters into Block.
void AttachRowBuffers(DeflateState& state, TRowBufferBlock& block);
// Jobs above 1 filters and compresses bands of rows on that many cores at once: the same
// rows in a valid zlib stream, a little larger and no longer byte for byte what one
// stream gives. The coders other than plain zlib always compress in bands, on Jobs cores.
int32_t DeflateBegin(DeflateState& state, int level, int32_t blockSize, int jobs = 1,
                     TDeflateCoder coder = TDeflateCoder::Zlib);
// Whether rows of this mode are filtered at all: None, Smallest (acting as None) and any
// number outside the modes go to zlib as they are.
bool FiltersRows(TPngFilterMode mode);
void FilterRow(DeflateState& state);
// -1 for a row that already compresses well, else a score: larger is better.
int32_t RowScore(DeflateState& state, const uint8_t* row);
// Starts a pass of rows of RowLength bytes (filter-type byte included): the first row
// has zeros above it.
void DeflateStartPass(DeflateState& state, int32_t rowLength);
// Filters and compresses the current row. With several jobs it is only queued: the rows
// are then filtered on the other cores as the state's filter fields were when each row
// came, DeflateData is refused, and a failure of an earlier band comes out of a later
// DeflateRow or DeflateFinish as an exception.
int32_t DeflateRow(DeflateState& state);
int32_t DeflateData(DeflateState& state, const uint8_t* data, int32_t count);
int32_t DeflateFinish(DeflateState& state);
void DeflateEnd(DeflateState& state);

struct InflateState {
    static constexpr int32_t InputSize = 32768;

    InflateState();
    ~InflateState();
    InflateState(const InflateState&) = delete;
    InflateState& operator=(const InflateState&) = delete;

    z_stream Stream{};
    std::vector<uint8_t> Input;
    // Fills up to Capacity bytes of compressed data; returns the count, or -1 when the
    // image data has ended or cannot be read.
    std::function<int32_t(uint8_t* data, int32_t capacity)> ReadInput;
    int32_t RowLength = 0;  // filter-type byte included
    int32_t BytesPerPixel = 1;
    std::vector<uint8_t> CurrentRow;  // filter-type byte, then the unfiltered row
    std::vector<uint8_t> PreviousRow;
    bool ZlibReady = false;
};

int32_t InflateBegin(InflateState& state, int32_t maxRowLength);
// Starts a pass of rows of RowLength bytes (filter-type byte included).
void InflateStartPass(InflateState& state, int32_t rowLength);
// Inflates and unfilters the next row; negative on error.
int32_t InflateRow(InflateState& state);
void InflateReset(InflateState& state);
void InflateEnd(InflateState& state);

}  // namespace glimmo
