/*
 * Writes a bitmap as a PNG datastream. Encode resets the per-save state and refuses an empty
 * bitmap. chooseFormat then derives the colour type, bit depth and packed row width from the pixel
 * format, the grayscale flag and an optional 8-bit mask. After that come the signature, the header
 * and ancillary chunks, the image data and IEND, each chunk through WriteChunk; the deflate driver
 * hands compressed blocks back through the EmitBlock callback set in the constructor. The header
 * chunks take 30 percent of progress and the rows take the rest.
 */
#include "png/GmPNGWriteStream.h"

#include <zlib.h>

#include <cmath>
#include <limits>

#include "png/SFunc.h"

namespace glimmo {
namespace {

void putBE32(std::vector<uint8_t>& out, uint32_t value) {
    // Writes most significant byte first, as every PNG integer is stored: 256 becomes 00 00 01 00.
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<uint8_t>(value >> shift));
}

void putBE16(std::vector<uint8_t>& out, uint32_t value) {
    out.push_back(static_cast<uint8_t>(value >> 8));
    out.push_back(static_cast<uint8_t>(value));
}

int luminance(TColor color) {
    return (GetRValue(color) * 77 + GetGValue(color) * 150 + GetBValue(color) * 29) / 256;
}

bool isPaletteIndexColor(TColor color) {
    // Colours with this flag carry a palette index in their low byte, which colorChunkData and
    // oneBitGraySample read as color & 0xFF.
    return (color & 0x01000000) != 0;
}

// Values beyond what a PNG 4-byte field holds are clamped rather than wrapped.
uint32_t clampToPngInt(double value) {
    // Anything above 2147483647, the largest value a PNG 4-byte field allows, becomes that value.
    return static_cast<uint32_t>(std::min(value, double(std::numeric_limits<int32_t>::max())));
}

}  // namespace

TGmPNGWriteStream::TGmPNGWriteStream() {
    deflate_.EmitBlock = [this](DeflateState& state) {
        // The block holds the block size less the output space zlib left unused.
        WriteChunk("IDAT", state.OutputBlock.get(),
                   state.BlockSize - static_cast<int32_t>(state.Stream.avail_out));
        return 0;
    };
}

void TGmPNGWriteStream::SetIDATSize(int32_t value) {
    // Sizes outside 256..100000 raise an exception and leave the current size in place.
    if (value < MinIDATSize || value > MaxIDATSize)
        throw EGmPNG("Write PNG Param: Err IDAT Size(min:256  max:100000)");
    idatSize_ = value;
}

void TGmPNGWriteStream::WriteChunk(const char* chunkType, const void* data, int64_t length) {
    const bool hasData = data != nullptr && length > 0;
    const auto* typeBytes = reinterpret_cast<const Bytef*>(chunkType);
    // The CRC covers the chunk type and the data, but not the length.
    uLong crc = crc32(0L, typeBytes, 4);
    if (hasData) crc = crc32_z(crc, static_cast<const Bytef*>(data), static_cast<z_size_t>(length));
    // A null pointer or a non-positive length writes a chunk with no data, as IEND needs.
    WriteBE32(hasData ? static_cast<uint32_t>(length) : 0);
    WriteBytes(chunkType, 4);
    if (hasData) WriteBytes(data, length);
    WriteBE32(static_cast<uint32_t>(crc));
}

void TGmPNGWriteStream::Encode() {
    // These are reset so that a mask or gray choice from an earlier save on this stream does not
    // carry over.
    maskUsed_ = nullptr;
    alphaOut_ = grayOut_ = false;
    // A PNG of no pixels is not a valid file: refuse it before a byte is written.
    if (Source->Empty()) throw EGmPNG("Write Image (PNG): Empty image");
    chooseFormat();
    StartProgress();
    // The header chunks form the first stage: 10 units worth 30 percent.
    BeginStage(10, 30);
    if (WriteSignature) WriteBytes(PngSignature, sizeof PngSignature);
    writeHeaderChunks();
    StepProgress(10);
    // A stop after the header writes no image data and no IEND.
    if (Stopped()) return;
    writeImageData();
    if (Stopped()) return;
    WriteChunk("IEND", nullptr, 0);
    EndProgress();
}

void TGmPNGWriteStream::chooseFormat() {
    sourceBits_ = PixelFormatToBits(Source->PixelFormat());
    // 15- and 16-bit pixels are widened to 24-bit colour.
    depthBits_ = (sourceBits_ == 15 || sourceBits_ == 16) ? 24 : sourceBits_;
    TBitmap* mask = MaskBitmap;
    // The mask is used only if it is a different, non-empty 8-bit bitmap of exactly the source's
    // size.
    if (mask != nullptr && mask != Source && !mask->Empty() && mask->Width() == Source->Width() &&
        mask->Height() == Source->Height() && mask->PixelFormat() == pf8bit)
        maskUsed_ = mask;
    grayOut_ = GrayScale;
    if (grayOut_ && depthBits_ > 8) depthBits_ = 8;
    // Sources of 4 bits or less, and 8-bit sources not turned gray, keep their own depth, which
    // has no alpha form, so the mask is dropped.
    const bool lowDepth = sourceBits_ <= 4 || (!grayOut_ && sourceBits_ <= 8);
    if (lowDepth) maskUsed_ = nullptr;
    alphaOut_ = maskUsed_ != nullptr;
    if (grayOut_ && sourceBits_ <= 8) buildGrayTable();
    bitDepth_ = lowDepth ? sourceBits_ : 8;
    // Some examples: an 8-bit gray picture with a mask gives colour type 4, depth 8 and 16 row
    // bits; a 16-bit picture with a mask gives type 6 and 32 row bits; a 4-bit picture in colour
    // gives type 3 at depth 4.
    if (grayOut_) {
        colorType_ = alphaOut_ ? 4 : 0;
        rowBits_ = lowDepth ? sourceBits_ : (alphaOut_ ? 16 : 8);
    } else if (lowDepth) {
        colorType_ = 3;
        rowBits_ = sourceBits_;
    } else {
        colorType_ = alphaOut_ ? 6 : 2;
        rowBits_ = alphaOut_ ? 32 : 24;
    }
}

void TGmPNGWriteStream::writeHeaderChunks() {
    std::vector<uint8_t> header;
    putBE32(header, static_cast<uint32_t>(Source->Width()));
    putBE32(header, static_cast<uint32_t>(Source->Height()));
    // IHDR is 13 bytes: the size, then the depth and colour type, compression and filter method 0,
    // and the interlace byte.
    header.insert(header.end(), {static_cast<uint8_t>(bitDepth_), static_cast<uint8_t>(colorType_),
                                 0, 0, static_cast<uint8_t>(Interlaced)});
    WriteChunk("IHDR", header.data(), static_cast<int64_t>(header.size()));
    writeTime();
    writeComment();
    const std::string software = std::string("Software") + '\0' + SoftwareText;
    WriteChunk("tEXt", software.data(), static_cast<int64_t>(software.size()));
    writePrivateChunks();
    writeSignificantBits();
    // gAMA, cHRM and sBIT are written before PLTE, and bKGD and tRNS after it, which is the order
    // PNG requires.
    writePalette();
    writeColorChunks();
    writePhysicalSize();
}

void TGmPNGWriteStream::writeTime() {
    // The current time takes precedence over ModifiedTime. With neither, the zero record fails
    // IsValidPNGTime and no tIME is written.
    const TGmPNGTime time = UseCurrentTime ? CurrentPNGTime()
                            : ModifiedTime ? *ModifiedTime
                                           : TGmPNGTime{};
    if (!IsValidPNGTime(time)) return;
    std::vector<uint8_t> data;
    putBE16(data, time.Year);
    data.insert(data.end(), {time.Month, time.Day, time.Hour, time.Minute, time.Second});
    WriteChunk("tIME", data.data(), static_cast<int64_t>(data.size()));
}

void TGmPNGWriteStream::writeComment() {
    if (CommentText.empty()) return;
    // tEXt is Latin-1 by definition; text beyond it goes into iTXt as UTF-8 so that every
    // reader shows it as written.
    std::string latin1;
    if (Utf8ToLatin1(CommentText, latin1)) {
        const std::string data = std::string("Comment") + '\0' + latin1;
        WriteChunk("tEXt", data.data(), static_cast<int64_t>(data.size()));
        return;
    }
    // Keyword, 0, compression flag 0, method 0, empty language tag, empty translated keyword.
    std::string data = std::string("Comment") + '\0' + '\0' + '\0' + '\0' + '\0';
    data += CommentText;
    WriteChunk("iTXt", data.data(), static_cast<int64_t>(data.size()));
}

void TGmPNGWriteStream::writePrivateChunks() {
    const uint8_t transformed = (!TransformText.empty() && RowTransform) ? 1 : 0;
    // Byte 4 records whether the rows were passed through RowTransform.
    const uint8_t tpng[8] = {'G', 'M', 'P', '3', transformed, 0, 0, 0};
    WriteChunk("tpNG", tpng, sizeof tpng);
    // gIFg is written only when one of its four bytes is nonzero.
    if (GifControl != nullptr && ((*GifControl)[0] != 0 || (*GifControl)[1] != 0 ||
                                  (*GifControl)[2] != 0 || (*GifControl)[3] != 0))
        WriteChunk("gIFg", GifControl->data(), 4);
    // Gamma is stored times 100000 and truncated, so 0.45455 becomes 45455. A product under 1
    // writes no gAMA.
    const auto gamma = static_cast<int64_t>(clampToPngInt(std::trunc(Gamma * 100000)));
    if (Gamma * 100000 >= 1) {
        std::vector<uint8_t> data;
        putBE32(data, static_cast<uint32_t>(gamma));
        WriteChunk("gAMA", data.data(), 4);
    }
    // cHRM needs a white point: a zero white x or white y writes no chunk.
    if (Chromaticity != nullptr && (*Chromaticity)[0] != 0 && (*Chromaticity)[1] != 0) {
        std::vector<uint8_t> data;
        for (const uint32_t value : *Chromaticity) putBE32(data, value);
        WriteChunk("cHRM", data.data(), 32);
    }
}

void TGmPNGWriteStream::writeSignificantBits() {
    std::array<uint8_t, 4> payload = SignificantBits;
    // 15- and 16-bit sources report their real channel widths, 5-5-5 or 5-6-5, in place of the
    // caller's values.
    if (sourceBits_ == 15) payload = {5, 5, 5, static_cast<uint8_t>(alphaOut_ ? 8 : 0)};
    if (sourceBits_ == 16) payload = {5, 6, 5, static_cast<uint8_t>(alphaOut_ ? 8 : 0)};
    const auto asSigned = static_cast<int32_t>(payload[0] | (payload[1] << 8) | (payload[2] << 16) |
                                               (uint32_t{payload[3]} << 24));
    // Read as one signed number, the four bytes skip the chunk when all are zero or the fourth is
    // 128 or more. Grayscale output never gets an sBIT chunk.
    if (asSigned <= 0 || grayOut_) return;
    WriteChunk("sBIT", payload.data(), alphaOut_ ? 4 : 3);
}

void TGmPNGWriteStream::writePalette() {
    // Only palette output gets a PLTE, meaning sources of 8 bits or less that are not turned gray.
    if (depthBits_ > 8 || grayOut_) return;
    uint8_t quads[1024];
    int count = GetPaletteQuads(Source->Palette(), quads);
    // A palette image needs a PLTE, and one of no more entries than its depth can index.
    if (count <= 0) count = MakeGrayQuads(quads, bitDepth_);
    // A 256-entry palette on a 4-bit bitmap is cut to 16 entries.
    count = std::min(count, 1 << bitDepth_);
    std::vector<uint8_t> data;
    for (int i = 0; i < count; ++i) {
        const uint8_t* quad = quads + ptrdiff_t{4} * i;
        data.insert(data.end(), {quad[2], quad[1], quad[0]});
    }
    WriteChunk("PLTE", data.data(), static_cast<int64_t>(data.size()));
}

void TGmPNGWriteStream::writeColorChunks() {
    // A value of -1 means no colour, and a colour that cannot be expressed leaves the chunk out.
    if (BackgroundColor != -1) {
        const auto data = colorChunkData(BackgroundColor, false);
        if (!data.empty()) WriteChunk("bKGD", data.data(), static_cast<int64_t>(data.size()));
    }
    // tRNS is not written for the alpha colour types, which do not allow it.
    if (TransparentColor != -1 && !alphaOut_) {
        const auto data = colorChunkData(TransparentColor, true);
        if (!data.empty()) WriteChunk("tRNS", data.data(), static_cast<int64_t>(data.size()));
    }
}

std::vector<uint8_t> TGmPNGWriteStream::colorChunkData(TColor color, bool transparency) const {
    std::vector<uint8_t> data;
    if (colorType_ == 3) {
        const HPALETTE palette = Source->Palette();
        const int index =
            isPaletteIndexColor(color) ? (color & 0xFF) : NearestPaletteIndex(palette, color);
        const int entries =
            std::min<int>(GetPaletteEntries(palette, 0, 256, nullptr), 1 << bitDepth_);
        // An index the PLTE does not hold makes the file invalid: no chunk then.
        if (index < 0 || index >= entries) return data;
        if (!transparency) return {static_cast<uint8_t>(index)};
        // tRNS for a palette lists alphas up to the chosen index only: index 2 gives 255, 255, 0.
        data.assign(static_cast<size_t>(index) + 1, 255);
        data[static_cast<size_t>(index)] = 0;
        return data;
    }
    if (!grayOut_) {
        // Truecolour samples take two bytes each at bit depth 8, so their values stay within
        // 0..255.
        for (const uint8_t sample : {GetRValue(color), GetGValue(color), GetBValue(color)})
            putBE16(data, sample);
        return data;
    }
    if (sourceBits_ == 1) return oneBitGraySample(color);
    if (isPaletteIndexColor(color) && sourceBits_ <= 8)
        color = PaletteIndexToColor(Source->Palette(), color & 0xFF);
    const int level = luminance(color);
    // A 4-bit gray sample is divided by 16: luminance 200 is written as 12.
    const int sample = sourceBits_ == 4 ? level / 16 : level;
    putBE16(data, static_cast<uint32_t>(sample));
    return data;
}

std::vector<uint8_t> TGmPNGWriteStream::oneBitGraySample(TColor color) const {
    // The rows carry the palette index (inverted when entry 0 is the brighter one), so the
    // colour's sample is its entry's, not a brightness threshold: two dark entries would
    // otherwise both map to black.
    const HPALETTE palette = Source->Palette();
    int index = isPaletteIndexColor(color) ? (color & 0xFF) : NearestPaletteIndex(palette, color);
    // An index other than 0 or 1 falls back to a brightness threshold at 128. A real index is
    // flipped when buildGrayTable marked the rows as inverted.
    if (index < 0 || index > 1)
        index = luminance(color) >= 128 ? 1 : 0;
    else if (grayTable_[0] == 255)
        index ^= 1;
    return {0, static_cast<uint8_t>(index)};
}

void TGmPNGWriteStream::writePhysicalSize() {
    if (PhysX <= 0 || PhysY <= 0) return;
    auto convert = [this](int32_t value) {
        if (PhysUnit != 2) return static_cast<uint32_t>(value);
        // Unit 2 is taken as per inch and turned into per metre: 96 becomes 96 * 100 / 254 * 100 =
        // 3779.5, truncated to 3779.
        return clampToPngInt(std::trunc(value * 100.0 / 254.0 * 100.0));
    };
    std::vector<uint8_t> data;
    putBE32(data, convert(PhysX));
    putBE32(data, convert(PhysY));
    // Unit 0 is written as 0, and any other unit is written as 1.
    data.push_back(PhysUnit == 0 ? 0 : 1);
    WriteChunk("pHYs", data.data(), 9);
}

}  // namespace glimmo
