// The image data of the PNG reader: format set-up, inflate and unfilter row by row,
// conversion to the bitmap's pixel format and placement (scattered for Adam7).
#include <algorithm>
#include <cstddef>
#include <cstring>

#include <zlib.h>

#include "png/GmPNGReadStream.h"
#include "png/SFunc.h"
#include "toolkit/CheckedMath.h"

namespace glimmo {
namespace {

// Reads sample k of a row packed with the most significant bits first, at 1, 2, 4 or 8 bits a
// sample. With bits 2 and k 5, bit 10 lies in row[1], which is shifted right by 8 - 2 - 2 = 4 and
// masked with 3.
uint8_t sampleAt(const uint8_t* row, int32_t k, int bits) {
    if (bits == 8) return row[k];
    const int32_t bit = k * bits;
    return static_cast<uint8_t>((row[bit / 8] >> (8 - bits - bit % 8)) & ((1 << bits) - 1));
}

// Writes one value into a bitmap row of 8 bits a pixel, 4 bits a pixel, or 1 bit a pixel for any
// other width. The old bits are cleared first, so rows need not start zeroed. With bits 4 and x 3,
// the value goes to the low nibble of target[1].
void storeIndex(uint8_t* target, int32_t x, int bits, uint8_t value) {
    if (bits == 8) {
        target[x] = value;
    } else if (bits == 4) {
        const int shift = x % 2 ? 0 : 4;
        target[x / 2] = static_cast<uint8_t>((target[x / 2] & ~(15 << shift)) | (value << shift));
    } else {
        const int shift = 7 - x % 8;
        target[x / 8] = static_cast<uint8_t>((target[x / 8] & ~(1 << shift)) | (value << shift));
    }
}

// Gives the bytes of packed samples in a row, without the filter byte. The product is taken in 64
// bits so that wide pictures cannot overflow. For example, width 10 at 2 bits gives (20 + 7) / 8 =
// 3.
int32_t passRowBytes(int32_t width, int32_t rowBits) {
    return static_cast<int32_t>((int64_t{width} * rowBits + 7) / 8);
}

}  // namespace

// Derives the bitmap's bits a pixel (ImageBits) and the file's bits a pixel (rowBits_) from the
// header. The alpha bit was already split off into hasAlpha_, so colorKind_ is 0 for gray, 2 for
// colour and otherwise the palette kind. Two-bit samples go into a 4-bit bitmap because storeIndex
// writes only 8, 4 or 1 bits. A 16-bit RGBA file gets rowBits_ 16 * 4 = 64.
void TGmPNGReadStream::setUpFormat() {
    const int depth = fileBitDepth_;
    // colorKind_ is still -1 from reset here, so image data arrived before any header.
    if (colorKind_ == -1) throw EGmPNG("Read Header(PNG): IDAT before IHDR");
    if (colorKind_ == 0) {
        if (depth != 1 && depth != 2 && depth != 4 && depth != 8 && depth != 16)
            throw EGmPNG("Read Header(PNG): Error Bitdepth");
        if (hasAlpha_ && depth < 8) throw EGmPNG("Read Header(PNG): not Use AlphaChannel");
        ImageBits = depth == 2 ? 4 : std::min(depth, 8);
        rowBits_ = depth * (hasAlpha_ ? 2 : 1);
    } else if (colorKind_ == 2) {
        if (depth != 8 && depth != 16) throw EGmPNG("Read Header(PNG): Error BitDepth");
        const bool sbit555 =
            significantBits_[0] == 5 && significantBits_[1] == 5 && significantBits_[2] == 5;
        const bool sbit565 =
            significantBits_[0] == 5 && significantBits_[1] == 6 && significantBits_[2] == 5;
        // The 16-bit bitmap is used only on request and only when sBIT gave five bits for red and
        // blue.
        highColor_ = RestoreHighColor && (sbit555 || sbit565);
        ImageBits = highColor_ ? 16 : 24;
        rowBits_ = depth * (hasAlpha_ ? 4 : 3);
    } else {
        if (depth != 1 && depth != 2 && depth != 4 && depth != 8)
            throw EGmPNG("Read Header(PNG): Error BitDepth");
        // Indices without a palette have no colours to stand for.
        if (!(flags_ & cfPalette)) throw EGmPNG("Read Header(PNG): no PLTE");
        ImageBits = depth == 2 ? 4 : depth;
        rowBits_ = depth;
    }
}

// Sums the inflated size of all passes, with each row one filter byte longer than its samples and
// every multiply and add checked. For 1000 by 1000 RGB at 8 bits, not interlaced, that is 3001 *
// 1000 = 3,001,000 bytes. This must stay within Limits and within 1032 times the bytes the stream
// has left, plus 65536.
void TGmPNGReadStream::checkImageDataSize() const {
    uint64_t total = 0;
    for (const TAdam7Pass& pass : ImagePasses(ImageWidth, ImageHeight, interlaceMethod_ == 1)) {
        const uint64_t rowBytes =
            uint64_t{static_cast<uint32_t>(passRowBytes(pass.Width, rowBits_))} + 1;
        uint64_t passBytes = 0;
        if (!checkedMul(rowBytes, static_cast<uint64_t>(pass.Rows), passBytes) ||
            !checkedAdd(total, passBytes, total))
            throw EGmPNG("Read Image (PNG): Image data too large");
    }
    if (total > Limits.maxInflatedBytes) throw EGmPNG("Read Image (PNG): Image data too large");
    // A tiny file that claims a huge picture is refused before the picture is allocated.
    if (total > static_cast<uint64_t>(Remaining()) * MaxInflateRatio + 65536)
        throw EGmPNG("Read Image (PNG): Image data too short for the picture size");
}

// Decodes the whole picture when the first IDAT arrives, pulling the following IDAT chunks through
// nextImageData; any later IDAT finds cfImageDone set. The format and size checks run before
// PrepareBitmap, so nothing is allocated for a refused header.
void TGmPNGReadStream::readImageData() {
    if (flags_ & cfImageDone) return;
    setUpFormat();
    checkImageDataSize();
    const int32_t maxRowBytes = passRowBytes(ImageWidth, rowBits_) + 1;
    // The inflater is sized for a full-width row, which is the longest row of any pass.
    if (InflateBegin(inflate_, maxRowBytes) < 0) throw EGmPNG("PNG LoadStream: Error ZLIB");
    // Filters step back by whole pixels, and depths under 8 bits step back one byte.
    inflate_.BytesPerPixel = std::max(1, rowBits_ / 8);
    inflate_.ReadInput = [this](uint8_t* data, int32_t capacity) {
        return nextImageData(data, capacity);
    };
    // Ends the inflater on every way out, including when EGmPNG is thrown from a row.
    struct EndInflate {
        InflateState& state;
        ~EndInflate() { InflateEnd(state); }
    } endInflate{inflate_};
    PrepareBitmap();
    const bool interlaced = interlaceMethod_ == 1;
    BeginStage(smUnits, TotalPassRows(ImageHeight, interlaced), 98);
    // The key stays empty unless a RowRestore hook is set and readPrivate found a key; an empty
    // key means rows are not restored.
    const std::string key = (RowRestore && !keyText_.empty()) ? keyText_ : std::string();
    int32_t rowNumber = 1;
    for (const TAdam7Pass& pass : ImagePasses(ImageWidth, ImageHeight, interlaced)) {
        readPass(pass, rowNumber, key);
        if (Stopped()) break;
    }
    flags_ |= cfImageDone;
    InflateReset(inflate_);
}

// Serves as the inflater's input callback. When the current chunk is used up, it checks that
// chunk's CRC and moves on to the next chunk, which must be an IDAT. It returns -1 at stream end,
// on stop or on any other chunk type; otherwise it returns up to capacity bytes.
int32_t TGmPNGReadStream::nextImageData(uint8_t* data, int32_t capacity) {
    while (chunkRemaining_ == 0) {
        checkImageDataCrc();
        const uint32_t length = ReadBE32();
        char type[4] = {};
        ReadBytes(type, 4);
        if (AtEnd() || Stopped() || std::memcmp(type, "IDAT", 4) != 0 || length > 0x7FFFFFFF)
            return -1;
        chunkRemaining_ = length;
        // Each chunk's CRC starts afresh and covers its type, then its data.
        chunkCrc_ = crc32(0, reinterpret_cast<const Bytef*>(type), 4);
    }
    const auto count = static_cast<int32_t>(std::min<uint32_t>(chunkRemaining_, capacity));
    readImageBytes(data, count);
    if (AtEnd() || Stopped()) return -1;
    return count;
}

void TGmPNGReadStream::readImageBytes(uint8_t* data, int32_t count) {
    ReadBytes(data, count);
    chunkCrc_ = crc32_z(chunkCrc_, data, static_cast<size_t>(count));
    chunkRemaining_ -= static_cast<uint32_t>(count);
}

// Consumes what the inflater left of the current IDAT, in pieces of at most 64 KiB. This may be
// bytes after the end of the deflate data, or a whole IDAT met after the image is done.
void TGmPNGReadStream::skipImageData() {
    // Read rather than skipped: the chunk's CRC covers these bytes too.
    std::vector<uint8_t> buffer(std::min<uint32_t>(chunkRemaining_, 65536));
    while (chunkRemaining_ > 0 && !AtEnd() && !Stopped())
        readImageBytes(buffer.data(),
                       static_cast<int32_t>(std::min<size_t>(chunkRemaining_, buffer.size())));
}

// At stream end or on stop the stored CRC is read but not compared.
void TGmPNGReadStream::checkImageDataCrc() {
    const uint32_t stored = ReadBE32();
    if (!AtEnd() && !Stopped() && stored != static_cast<uint32_t>(chunkCrc_))
        throw EGmPNG("PNG LoadStream: CRC error in IDAT chunk");
}

// Inflates and places one pass: rows RowStart, RowStart + RowStep and so on. For a picture that is
// not interlaced, this is every row.
void TGmPNGReadStream::readPass(const TAdam7Pass& pass, int32_t& rowNumber,
                                const std::string& key) {
    InflateStartPass(inflate_, passRowBytes(pass.Width, rowBits_) + 1);
    for (int32_t y = pass.RowStart; y < ImageHeight; y += pass.RowStep) {
        if (InflateRow(inflate_) < 0) throw EGmPNG("Read Image (PNG): Read Error");
        // Byte 0 of the row is the filter type; the samples follow it.
        uint8_t* row = inflate_.CurrentRow.data() + 1;
        // The hook sees only the samples, with a zero-based row index counted over all passes.
        if (!key.empty()) RowRestore(this, row, inflate_.RowLength - 1, rowNumber - 1, key);
        placeRow(row, pass, y);
        // Reports progress every fourth row (rows 2, 6, 10 and so on), or every row for pictures
        // under four rows high.
        if (rowNumber % 4 == 2 || ImageHeight < 4) StepProgress(rowNumber);
        ++rowNumber;
        if (Stopped()) return;
    }
}

// Colour rows, 16-bit gray rows and gray rows with alpha are converted sample by sample; other
// gray rows and palette rows hold indices. A mask row is written only when a mask bitmap exists
// and the file has an alpha channel.
void TGmPNGReadStream::placeRow(const uint8_t* row, const TAdam7Pass& pass, int32_t y) {
    uint8_t* target = Target->ScanLine(y);
    uint8_t* mask = maskTarget_ != nullptr && hasAlpha_ ? maskTarget_->ScanLine(y) : nullptr;
    if (colorKind_ == 2)
        placeColorRow(row, pass, target, mask);
    else if (colorKind_ == 0 && (fileBitDepth_ == 16 || hasAlpha_))
        placeGrayRow(row, pass, target, mask);
    else
        placeIndexRow(row, pass, target);
}

void TGmPNGReadStream::placeIndexRow(const uint8_t* row, const TAdam7Pass& pass,
                                     uint8_t* target) const {
    // When the depths match and this pass covers every column, the packed row already is the
    // bitmap row.
    if (ImageBits == fileBitDepth_ && pass.ColumnStep == 1) {
        std::memcpy(target, row, static_cast<size_t>(passRowBytes(pass.Width, fileBitDepth_)));
        return;
    }
    // Otherwise each sample is unpacked and stored at its column, for example 2-bit gray into a
    // 4-bit bitmap.
    int32_t x = pass.ColumnStart;
    for (int32_t k = 0; k < pass.Width; ++k, x += pass.ColumnStep)
        storeIndex(target, x, ImageBits, sampleAt(row, k, fileBitDepth_));
}

void TGmPNGReadStream::placeGrayRow(const uint8_t* row, const TAdam7Pass& pass, uint8_t* target,
                                    uint8_t* mask) const {
    // Only the first byte of each sample is kept, which is the high byte at 16 bits.
    const int sampleBytes = fileBitDepth_ / 8;
    const int pixelBytes = sampleBytes * (hasAlpha_ ? 2 : 1);
    int32_t x = pass.ColumnStart;
    for (int32_t k = 0; k < pass.Width; ++k, x += pass.ColumnStep, row += pixelBytes) {
        target[x] = row[0];
        // The mask holds inverted alpha: alpha 255 (opaque) gives 0, and alpha 0 gives 255.
        if (mask != nullptr) mask[x] = static_cast<uint8_t>(255 - row[sampleBytes]);
    }
}

void TGmPNGReadStream::placeColorRow(const uint8_t* row, const TAdam7Pass& pass, uint8_t* target,
                                     uint8_t* mask) const {
    const ptrdiff_t sampleBytes = fileBitDepth_ / 8;
    const ptrdiff_t pixelBytes = sampleBytes * (hasAlpha_ ? 4 : 3);
    const int32_t start = pass.ColumnStart, step = pass.ColumnStep;
    const uint8_t* in = row;
    // Packs the high 5, 6 and 5 bits of red, green and blue into a word stored low byte first.
    // White gives 31 * 2048 + 63 * 32 + 31 = 65535.
    if (highColor_) {
        for (int32_t k = 0, x = start; k < pass.Width; ++k, x += step, in += pixelBytes) {
            const int word =
                (in[0] / 8) * 2048 + (in[sampleBytes] / 4) * 32 + in[2 * sampleBytes] / 8;
            uint8_t* pixel = target + ptrdiff_t{2} * x;
            pixel[0] = static_cast<uint8_t>(word);
            pixel[1] = static_cast<uint8_t>(word >> 8);
        }
    } else {
        // The common case, kept free of per-pixel choices.
        uint8_t* pixel = target + 3 * static_cast<size_t>(start);
        const size_t advance = 3 * static_cast<size_t>(step);
        for (int32_t k = 0; k < pass.Width; ++k, pixel += advance, in += pixelBytes) {
            pixel[0] = in[2 * sampleBytes];
            pixel[1] = in[sampleBytes];
            pixel[2] = in[0];
        }
    }
    if (mask == nullptr) return;
    // Alpha is the fourth sample of each pixel.
    const uint8_t* alpha = row + 3 * sampleBytes;
    for (int32_t k = 0, x = start; k < pass.Width; ++k, x += step, alpha += pixelBytes)
        mask[x] = static_cast<uint8_t>(255 - *alpha);
}

// Settles the palette transparency before the bitmap is made, then creates the mask bitmap if the
// file needs one.
void TGmPNGReadStream::PrepareBitmap() {
    if (colorKind_ == 0 && ImageBits <= 8)
        PaletteCount = MakeGrayQuads(PaletteBuffer(), fileBitDepth_);
    // 0x01FFFFFF is the marker readTransparency sets, and alphaTable_ holds 255 minus alpha. If
    // exactly one entry is fully transparent and the other 255 are opaque, that index becomes the
    // transparent colour 0x01000000 + index. Any other mix, such as two transparent entries, needs
    // a per-pixel mask instead.
    if (transparent_ == 0x01FFFFFF) {
        int transparentIndex = -1, opaque = 0;
        for (int i = 0; i < 256; ++i) {
            if (alphaTable_[i] == 0) ++opaque;
            if (alphaTable_[i] == 255 && transparentIndex < 0) transparentIndex = i;
        }
        if (transparentIndex >= 0 && opaque == 255) {
            transparent_ = 0x01000000 + transparentIndex;
        } else {
            transparent_ = -1;
            paletteAlphaMask_ = true;
        }
    }
    TGmCustomGraphicReadStream::PrepareBitmap();
    if (MaskBitmap == nullptr || !(hasAlpha_ || paletteAlphaMask_)) return;
    MaskBitmap->Assign(nullptr);
    MaskBitmap->SetTransparent(false);
    MaskBitmap->SetPixelFormat(pf8bit);
    MaskBitmap->SetSize(ImageWidth, ImageHeight);
    // Holds 256 four-byte entries for an 8-bit gray ramp.
    uint8_t ramp[1024];
    MaskBitmap->SetPalette(CreatePaletteFromQuads(ramp, MakeGrayQuads(ramp, 8)));
    maskTarget_ = MaskBitmap;
}

// Fills the mask from the finished bitmap by looking up each pixel's index in alphaTable_, so it
// must run after every row is placed.
void TGmPNGReadStream::fillPaletteMask() {
    const int bits = PixelFormatToBits(Target->PixelFormat());
    for (int32_t y = 0; y < ImageHeight; ++y) {
        const uint8_t* source = Target->ScanLine(y);
        uint8_t* mask = maskTarget_->ScanLine(y);
        for (int32_t x = 0; x < ImageWidth; ++x) mask[x] = alphaTable_[sampleAt(source, x, bits)];
    }
    // From here on the reader reports an alpha channel.
    hasAlpha_ = true;
}

void TGmPNGReadStream::finishTransparency() {
    // A single transparent colour is set only when the image was read in full and there is no
    // alpha channel.
    if (!AtEnd() && !Stopped() && (flags_ & cfImageDone) && !hasAlpha_ && transparent_ != -1) {
        Target->SetTransparent(true);
        Target->SetTransparentColor(transparent_);
    }
    if (paletteAlphaMask_ && maskTarget_ != nullptr) fillPaletteMask();
}

}  // namespace glimmo
