// The image data of the PNG writer: pixel rows packed into PNG sample order, pass by
// pass, and handed to the filter and deflate driver.
#include <cstring>

#include "png/GmPNGWriteStream.h"
#include "png/SFunc.h"
#include "png/TkZLIBParallel.h"

namespace glimmo {
namespace {

// The weights sum to 256, so white (255, 255, 255) maps to 255 and black maps to 0.
int luminance(int red, int green, int blue) {
    return (red * 77 + green * 150 + blue * 29) / 256;
}

struct Rgb {
    int red, green, blue;
};

// The colour of pixel X of a scan line of Bits per pixel.
template <int Bits>
inline Rgb sourceColor(const uint8_t* row, int32_t x) {
    if constexpr (Bits == 24 || Bits == 32) {
        const uint8_t* p = row + static_cast<size_t>(x) * (Bits / 8);
        // Pixels are stored blue, green, red, with a fourth byte at 32 bits, so the colour is read
        // back to front.
        return {p[2], p[1], p[0]};
    } else {
        const uint8_t* pixel = row + ptrdiff_t{2} * x;
        // A 15- or 16-bit pixel is a little-endian word. widen5 spreads 5 bits over 0..255, so 31
        // gives 248 + 7 = 255.
        const int w = pixel[0] | (pixel[1] << 8);
        const auto widen5 = [](int c) { return c * 8 + c / 4; };
        if constexpr (Bits == 15)
            return {widen5((w >> 10) & 31), widen5((w >> 5) & 31), widen5(w & 31)};
        // Green has six bits in the 16-bit layout, so 63 widens to 252 + 3 = 255.
        const int g = (w >> 5) & 63;
        return {widen5((w >> 11) & 31), g * 4 + g / 16, widen5(w & 31)};
    }
}

template <int Bits>
void packColor(const uint8_t* row, const uint8_t* mask, uint8_t* out, const TAdam7Pass& pass,
               bool gray) {
    int32_t x = pass.ColumnStart;
    for (int32_t k = 0; k < pass.Width; ++k, x += pass.ColumnStep) {
        const Rgb c = sourceColor<Bits>(row, x);
        if (gray) {
            *out++ = static_cast<uint8_t>(luminance(c.red, c.green, c.blue));
        } else {
            *out++ = static_cast<uint8_t>(c.red);
            *out++ = static_cast<uint8_t>(c.green);
            *out++ = static_cast<uint8_t>(c.blue);
        }
        // The alpha sample is the mask inverted: a mask byte of 0 becomes full opacity, 255.
        if (mask != nullptr) *out++ = static_cast<uint8_t>(255 - mask[x]);
    }
}

uint8_t sampleAt(const uint8_t* row, int32_t x, int bits) {
    if (bits == 8) return row[x];
    // Even columns are the high nibble, so column 3 is the low nibble of byte 1.
    if (bits == 4) return static_cast<uint8_t>(x % 2 ? row[x / 2] & 15 : row[x / 2] >> 4);
    // One-bit pixels are taken most significant bit first, so column 9 is bit 6 of byte 1.
    return static_cast<uint8_t>((row[x / 8] >> (7 - x % 8)) & 1);
}

// Pixels of a pass taken from a 1-, 4- or 8-bit scan line, packed most significant first.
void gatherIndices(const uint8_t* row, uint8_t* out, const TAdam7Pass& pass, int bits) {
    const int32_t bytes = (pass.Width * bits + 7) / 8;
    // A pass that takes every column from the first one is the scan line itself, so it is copied
    // whole. This is the only pass when the picture is not interlaced.
    if (pass.ColumnStart == 0 && pass.ColumnStep == 1) {
        std::memcpy(out, row, static_cast<size_t>(bytes));
        return;
    }
    // The buffer is cleared first because the loop below only ORs samples into it.
    std::memset(out, 0, static_cast<size_t>(bytes));
    int32_t x = pass.ColumnStart;
    for (int32_t k = 0; k < pass.Width; ++k, x += pass.ColumnStep) {
        const int value = sampleAt(row, x, bits);
        const int32_t bit = k * bits;
        // The shift puts sample K at its place in its byte. At 4 bits, sample 0 goes to the high
        // nibble (shift 4) and sample 1 to the low one (shift 0).
        out[bit / 8] = static_cast<uint8_t>(out[bit / 8] | (value << (8 - bits - bit % 8)));
    }
}

}  // namespace

void TGmPNGWriteStream::buildGrayTable() {
    uint8_t quads[1024];
    const int count = GetPaletteQuads(Source->Palette(), quads);
    grayTable_.fill(0);
    // With no palette the table is the identity over 2, 16 or 256 entries, so indices pass through
    // as gray levels.
    if (count <= 0) {
        for (int i = 0; i < (1 << sourceBits_); ++i) grayTable_[i] = static_cast<uint8_t>(i);
        return;
    }
    auto level = [&](int i) {
        const uint8_t* quad = quads + ptrdiff_t{4} * i;
        // Palette quads hold blue, green, red, so quad[2] is red.
        return luminance(quad[2], quad[1], quad[0]);
    };
    if (sourceBits_ == 1) {
        // For 1-bit pictures only entry 0 is set, and it serves as a flag. A value of 255 marks
        // palette entry 0 as the brighter one, and packIndexRow and oneBitGraySample then invert
        // the bits.
        grayTable_[0] = (count >= 2 && level(0) > level(1)) ? 255 : 0;
        return;
    }
    // A 4-bit gray sample holds 0..15, so levels are divided by 16: luminance 200 becomes 12.
    const int divisor = sourceBits_ == 4 ? 16 : 1;
    for (int i = 0; i < count; ++i) grayTable_[i] = static_cast<uint8_t>(level(i) / divisor);
}

void TGmPNGWriteStream::packIndexRow(const uint8_t* source, const uint8_t* mask, uint8_t* out,
                                     const TAdam7Pass& pass) const {
    // Only an 8-bit gray source can carry alpha here, because chooseFormat drops the mask at lower
    // depths. That is why the mask is handled only in this per-pixel loop.
    if (grayOut_ && sourceBits_ == 8) {
        int32_t x = pass.ColumnStart;
        for (int32_t k = 0; k < pass.Width; ++k, x += pass.ColumnStep) {
            *out++ = grayTable_[source[x]];
            if (mask != nullptr) *out++ = static_cast<uint8_t>(255 - mask[x]);
        }
        return;
    }
    gatherIndices(source, out, pass, sourceBits_);
    if (!grayOut_) return;
    const int32_t bytes = (pass.Width * sourceBits_ + 7) / 8;
    if (sourceBits_ == 4) {
        for (int32_t i = 0; i < bytes; ++i)
            out[i] = static_cast<uint8_t>(grayTable_[out[i] >> 4] * 16 + grayTable_[out[i] & 15]);
    } else if (grayTable_[0] == 255) {
        // Flipping each 1-bit index writes the brighter palette entry as 1.
        for (int32_t i = 0; i < bytes; ++i) out[i] = static_cast<uint8_t>(~out[i]);
    }
}

void TGmPNGWriteStream::packColorRow(const uint8_t* source, const uint8_t* mask, uint8_t* out,
                                     const TAdam7Pass& pass) const {
    if (sourceBits_ == 32 && !grayOut_ && mask == nullptr) {
        // A capture saved in full colour, the most common row of all: three bytes a pixel
        // with nothing to decide per pixel.
        const uint8_t* pixel = source + ptrdiff_t{4} * pass.ColumnStart;
        const ptrdiff_t step = ptrdiff_t{4} * pass.ColumnStep;
        for (int32_t k = 0; k < pass.Width; ++k, pixel += step, out += 3) {
            out[0] = pixel[2];
            out[1] = pixel[1];
            out[2] = pixel[0];
        }
        return;
    }
    switch (sourceBits_) {
        case 15:
            packColor<15>(source, mask, out, pass, grayOut_);
            break;
        case 16:
            packColor<16>(source, mask, out, pass, grayOut_);
            break;
        case 32:
            packColor<32>(source, mask, out, pass, grayOut_);
            break;
        // Any other depth above 8 is read as 24-bit pixels.
        default:
            packColor<24>(source, mask, out, pass, grayOut_);
            break;
    }
}

void TGmPNGWriteStream::packRow(const uint8_t* source, const uint8_t* mask, uint8_t* out,
                                const TAdam7Pass& pass) const {
    if (sourceBits_ <= 8)
        packIndexRow(source, mask, out, pass);
    else
        packColorRow(source, mask, out, pass);
}

void TGmPNGWriteStream::writeImageData() {
    TRowBufferBlock buffers(Source->Width(), rowBits_);
    AttachRowBuffers(deflate_, buffers);
    deflate_.RowBits = rowBits_;
    deflate_.DepthBits = depthBits_;
    // Only zlib's levels 0..9 are passed on. Anything else becomes -1, zlib's default level.
    const int level = (CompressionLevel >= 0 && CompressionLevel <= 9) ? CompressionLevel : -1;
    // The driver's least-sum mode and the coders other than plain zlib are reached only
    // through the per-picture choice: the smaller file is that mode's purpose.
    const bool ownMode = FilterMode == TPngFilterMode::Adaptive || IsFixedFilter(FilterMode);
    // Without Smallest, Adaptive and the fixed filters reach the driver unchanged and every other
    // mode becomes None, always with the plain zlib coder.
    TSmallestChoice choice{ownMode ? FilterMode : TPngFilterMode::None, TDeflateCoder::Zlib};
    if (FilterMode == TPngFilterMode::Smallest) choice = chooseSmallest(level);
    deflate_.FilterMode = choice.FilterMode;
    // Large pictures are compressed in bands on every core, whatever the mode.
    const int64_t rowBytes = (int64_t{Source->Width()} * rowBits_ + 7) / 8 + 1;
    const bool large = rowBytes * Source->Height() > 2 * int64_t{TParallelDeflate::DefaultBandSize};
    DeflateBegin(deflate_, level, idatSize_, large ? TParallelDeflate::AvailableJobs() : 1,
                 choice.Coder);
    // Only the value 1 interlaces the rows. The same value is written into the IHDR interlace
    // byte.
    const bool interlaced = Interlaced == 1;
    // A percent of 0 gives this stage all the progress left after the header stage.
    BeginStage(TotalPassRows(Source->Height(), interlaced), 0);
    try {
        // Row numbers count from 1 across all passes. The hook receives them zero-based.
        int32_t rowNumber = 1;
        for (const TAdam7Pass& pass : ImagePasses(Source->Width(), Source->Height(), interlaced)) {
            writePass(pass, rowNumber);
            if (Stopped()) break;
        }
    } catch (...) {
        // What was compressed still goes out; a second failure must not hide the first.
        try {
            DeflateFinish(deflate_);
        } catch (...) {
        }
        DeflateEnd(deflate_);
        throw;
    }
    // A cancelled save writes nothing more, so the bands still queued are not compressed.
    if (!Stopped()) DeflateFinish(deflate_);
    DeflateEnd(deflate_);
}

void TGmPNGWriteStream::writePass(const TAdam7Pass& pass, int32_t& rowNumber) {
    // Each pass restarts the driver with its own row length, filter byte included: a 5-pixel pass
    // at 24 bits is 15 + 1 = 16 bytes.
    DeflateStartPass(deflate_, (pass.Width * rowBits_ + 7) / 8 + 1);
    const int32_t height = Source->Height();
    // The rows of a pass are picked by RowStart and RowStep over the full height, so the loop
    // itself sets how many rows the pass has.
    for (int32_t y = pass.RowStart; y < height; y += pass.RowStep) {
        const uint8_t* mask = alphaOut_ ? maskUsed_->ScanLine(y) : nullptr;
        packRow(Source->ScanLine(y), mask, deflate_.CurrentRow, pass);
        // The hook runs only when transform text is set. It is given the row length less the
        // filter-type byte and the zero-based row number.
        if (RowTransform && !TransformText.empty())
            RowTransform(this, deflate_.CurrentRow, deflate_.RowLength - 1, rowNumber - 1,
                         TransformText);
        if (DeflateRow(deflate_) < 0) throw EGmPNG("Write Image (PNG): Write Error");
        // The packed row becomes the previous row that the next row's filter reads, and the old
        // previous buffer is reused for the next row.
        std::swap(deflate_.CurrentRow, deflate_.PreviousRow);
        // Progress is stepped on every fourth row (rows 2, 6, 10 and so on), or on every row when
        // the picture is under 4 rows high.
        if (rowNumber % 4 == 2 || height < 4) StepProgress(rowNumber);
        ++rowNumber;
        if (Stopped()) return;
    }
}

}  // namespace glimmo
