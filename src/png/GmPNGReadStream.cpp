/*
 * Parses a PNG datastream chunk by chunk into the reader's fields and the target bitmap. Decode
 * resets the state, checks the signature and calls readChunk until IEND, the end of the stream or
 * a stop. readChunk sends IDAT to the image decoder and skips chunks it does not use; every other
 * chunk is loaded whole, CRC checked, and passed to dispatchChunk, whose readers take their bytes
 * through readChunkData. flags_ records header, palette, image and end, and inPlace and
 * beforePalette use it to ignore chunks out of order.
 */
#include "png/GmPNGReadStream.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <iterator>

#include <zlib.h>

#include "png/SFunc.h"

namespace glimmo {
namespace {

// Reads a big-endian 32-bit value, the form PNG uses for lengths, sizes and CRCs.
uint32_t be32(const uint8_t* p) {
    return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | p[3];
}

uint16_t be16(const uint8_t* p) {
    return static_cast<uint16_t>((p[0] << 8) | p[1]);
}

// 2^31 - 1, the largest chunk length and picture side accepted.
constexpr uint32_t MaxChunkLength = 0x7FFFFFFF;

}  // namespace

// A colorKind_ of -1 marks that no header has been read. alphaTable_ starts at 255 so that palette
// entries a tRNS chunk leaves out end up opaque after readTransparency inverts the table.
void TGmPNGReadStream::reset() {
    maskTarget_ = nullptr;
    hasAlpha_ = false;
    interlaceMethod_ = 0;
    colorKind_ = -1;
    paletteAlphaMask_ = false;
    highColor_ = false;
    background_ = transparent_ = -1;
    significantBits_.fill(0);
    gammaValue_ = 0;
    alphaTable_.fill(255);
    physX_ = physY_ = 0;
    physUnit_ = 0;
    if (TimeRecord) *TimeRecord = TGmPNGTime{};
    if (GifRecord) GifRecord->fill(0);
    if (ChromaRecord) ChromaRecord->fill(0);
    fileBitDepth_ = 0;
    keyText_.clear();
    flags_ = 0;
}

void TGmPNGReadStream::Decode() {
    StartProgress();
    BeginStage(smBytes, 0, 30);
    reset();
    if (CheckSignature) {
        uint8_t signature[8] = {};
        ReadBytes(signature, 8);
        if (std::memcmp(signature, PngSignature, 8) != 0)
            throw EGmPNG("PNG LoadStream: Not PNG Format");
    }
    while (!AtEnd() && !Stopped() && !(flags_ & cfEnd)) readChunk();
    // Without its image data the file holds no picture, and taking an empty one over would
    // lose the picture the object held.
    if (!Stopped() && !(flags_ & cfImageDone)) throw EGmPNG("PNG LoadStream: No image data");
    // Runs only after the last chunk, because a palette mask reads the finished bitmap.
    finishTransparency();
    EndProgress();
}

// Matches the chunk type exactly and case-sensitively against the names this reader handles.
bool TGmPNGReadStream::isReadChunk(const std::string& name) {
    static const char* const names[] = {"IHDR", "PLTE", "IEND", "tRNS", "bKGD", "tEXt", "iTXt",
                                        "tpNG", "tIME", "pHYs", "gAMA", "cHRM", "gIFg", "sBIT"};
    return std::find(std::begin(names), std::end(names), name) != std::end(names);
}

// Reads one chunk header and hands the chunk on. If the stream ends inside the header, it returns
// quietly, and Decode then refuses the file if no image was read.
void TGmPNGReadStream::readChunk() {
    const uint32_t length = ReadBE32();
    // Five bytes, so the four-letter type ends in a zero and can form a string.
    char type[5] = {};
    ReadBytes(type, 4);
    if (AtEnd()) return;
    if (length > MaxChunkLength) throw EGmPNG("PNG LoadStream: Chunk length out of range");
    chunkRemaining_ = length;
    const std::string name(type);
    if (name == "IDAT") {
        // The IDAT's CRC starts with its type and runs through the image bytes. So the image is
        // decoded first, then the rest of the chunk is read, and only then is the CRC compared.
        chunkCrc_ = crc32(0, reinterpret_cast<const Bytef*>(type), 4);
        readImageData();
        skipImageData();
        checkImageDataCrc();
    } else if (!isReadChunk(name)) {
        Skip(chunkRemaining_);  // not read, so its CRC does not matter
        ReadBE32();
    } else if (loadChunk(type)) {
        dispatchChunk(name);
    }
    chunkRemaining_ = 0;
    chunkData_.clear();
    // Progress follows the stream position only until the image is done.
    if (!(flags_ & cfImageDone)) StepProgress(Position());
}

bool TGmPNGReadStream::loadChunk(const char* type) {
    // A length larger than what the stream has left is refused before anything is allocated.
    if (chunkRemaining_ > Remaining()) {
        Skip(chunkRemaining_);  // the stream ends inside the chunk
        return false;
    }
    chunkData_.resize(chunkRemaining_);
    if (!chunkData_.empty()) ReadBytes(chunkData_.data(), chunkRemaining_);
    const uint32_t stored = ReadBE32();
    if (AtEnd()) return false;
    uLong crc = crc32(0, reinterpret_cast<const Bytef*>(type), 4);
    crc = crc32_z(crc, chunkData_.data(), chunkData_.size());
    if (stored == static_cast<uint32_t>(crc)) return true;
    // Bit 5 of the first letter marks a chunk the picture can do without: it is left out.
    if (type[0] & 0x20) return false;
    // Critical chunks, such as IHDR or PLTE with an upper-case first letter, raise on a bad CRC.
    throw EGmPNG(std::string("PNG LoadStream: CRC error in ") + type + " chunk");
}

// tIME, pHYs, gAMA, cHRM, gIFg and sBIT all go to readSmallChunk.
void TGmPNGReadStream::dispatchChunk(const std::string& name) {
    if (name == "IHDR")
        readHeader();
    else if (name == "PLTE")
        readPalette();
    else if (name == "tRNS")
        readTransparency();
    else if (name == "bKGD")
        readBackground();
    else if (name == "tEXt")
        readText();
    else if (name == "iTXt")
        readInternationalText();
    else if (name == "tpNG")
        readPrivate();
    else if (name == "IEND")
        flags_ |= cfEnd;
    else
        readSmallChunk(name);
}

// Takes bytes from where the last call stopped, measured back from the end of chunkData_. A short
// chunk gives fewer bytes, and an empty vector once nothing is left. For example, a 9-byte chunk
// read as 6, then 6, gives bytes 0 to 5, then bytes 6 to 8.
std::vector<uint8_t> TGmPNGReadStream::readChunkData(uint32_t maxBytes) {
    const uint32_t count = std::min(chunkRemaining_, maxBytes);
    const auto at = chunkData_.end() - chunkRemaining_;
    chunkRemaining_ -= count;
    return {at, at + count};
}

// Reads thirteen bytes: width, height, bit depth, colour type, compression, filter and interlace.
// They are checked before any field changes, while the bit depth itself is checked later in
// setUpFormat.
void TGmPNGReadStream::readHeader() {
    if (flags_ & cfHeader) throw EGmPNG("Read Header(PNG): appear two IHDR");
    const std::vector<uint8_t> data = readChunkData(13);
    if (data.size() < 13) throw EGmPNG("Read Header(PNG): Error IHDR");
    const uint32_t width = be32(&data[0]), height = be32(&data[4]);
    checkHeaderValues(width, height, data[9], data[10], data[11], data[12]);
    ImageWidth = static_cast<int32_t>(width);
    ImageHeight = static_cast<int32_t>(height);
    fileBitDepth_ = data[8];
    hasAlpha_ = (data[9] & 4) != 0;
    // Colour types 4 and 6 become 0 and 2 with hasAlpha_ set, so colorKind_ ends up as 0, 2 or 3.
    colorKind_ = data[9] & ~4;
    interlaceMethod_ = data[12];
    flags_ |= cfHeader;
}

void TGmPNGReadStream::checkHeaderValues(uint32_t width, uint32_t height, int colorType,
                                         int compression, int filter, int interlace) const {
    // Only colour types 0, 2, 3, 4 and 6 pass this check.
    const int low = colorType & 7;
    if (low == 1 || low == 5 || low == 7 || colorType > 6)
        throw EGmPNG("Read Header(PNG): Error ColorType");
    if (compression >= 2) throw EGmPNG("Read Header(PNG): not support Compression");
    if (filter >= 2) throw EGmPNG("Read Header(PNG): not supprt Filter");
    if (interlace >= 2) throw EGmPNG("Read Header(PNG): not interlace type");
    if (width == 0 || height == 0 || width > MaxChunkLength || height > MaxChunkLength)
        throw EGmPNG("Read Header(PNG): Error Image Size");
    // The pixel count is taken in 64 bits: 100000 by 100000 is 10^10 pixels, beyond what 32 bits
    // can hold.
    if (width > Limits.maxSide || height > Limits.maxSide ||
        uint64_t{width} * height > Limits.maxPixels)
        throw EGmPNG("Read Header(PNG): Image too large (limit " + std::to_string(Limits.maxSide) +
                     " pixels a side, " + std::to_string(Limits.maxPixels) + " pixels)");
}

void TGmPNGReadStream::readPalette() {
    // Only colour and palette pictures take a palette; before the header, or in a gray picture, it
    // is ignored.
    if (colorKind_ != 2 && colorKind_ != 3) return;
    // A second palette would leave it open which one the indices mean; an empty one has
    // no colour for any index.
    if (flags_ & cfPalette) throw EGmPNG("Read Header(PNG): appear two PLTE");
    if (!inPlace()) return;
    // At most 256 entries are read. Trailing bytes that do not make a full entry are dropped, so
    // 10 bytes give 3 entries.
    const std::vector<uint8_t> data = readChunkData(768);
    if (data.size() < 3) throw EGmPNG("Read Header(PNG): Empty PLTE");
    uint8_t* quads = PaletteBuffer();
    PaletteCount = static_cast<int32_t>(data.size() / 3);
    for (int32_t i = 0; i < PaletteCount; ++i) {
        uint8_t* quad = quads + ptrdiff_t{4} * i;
        const uint8_t* triple = &data[size_t{3} * i];
        // Each entry is stored as blue, green, red and a zero byte.
        quad[0] = triple[2];
        quad[1] = triple[1];
        quad[2] = triple[0];
        quad[3] = 0;
    }
    flags_ |= cfPalette;
}

// tRNS and bKGD give 16-bit big-endian samples; the result is -1 when there are too few bytes.
TColor TGmPNGReadStream::readSampleColor(const std::vector<uint8_t>& data) const {
    if (colorKind_ == 0) {
        if (data.size() < 2) return -1;
        const int sample = be16(&data[0]);
        // Low depths index a gray ramp: the colour is the ramp's value, not the raw sample.
        const int maxSample = (1 << std::clamp(fileBitDepth_, 1, 8)) - 1;
        // At depth 2, sample 2 gives maxSample 3 and level 2 * 255 / 3 = 170, so the colour is
        // 0xAAAAAA. Samples above the depth's maximum are clamped.
        const int level = fileBitDepth_ == 16  ? sample >> 8
                          : fileBitDepth_ >= 8 ? sample & 0xFF
                                               : std::min(sample, maxSample) * 255 / maxSample;
        return level * 0x010101;
    }
    if (data.size() < 6) return -1;
    // At 16 bits each channel's high byte is kept; otherwise its low byte is kept.
    const int shift = fileBitDepth_ == 16 ? 8 : 0;
    auto channel = [&](size_t i) { return (be16(&data[2 * i]) >> shift) & 0xFF; };
    return RGBColor(static_cast<uint8_t>(channel(0)), static_cast<uint8_t>(channel(1)),
                    static_cast<uint8_t>(channel(2)));
}

void TGmPNGReadStream::readTransparency() {
    // When the picture has an alpha channel, that channel already carries transparency, so tRNS is
    // ignored.
    if (!inPlace() || hasAlpha_) return;
    if (colorKind_ != 3) {
        const TColor color = readSampleColor(readChunkData(6));
        if (color != -1) transparent_ = color;
        return;
    }
    if (!(flags_ & cfPalette)) return;
    // Palette alpha needs the palette first, and at most one byte per entry is read.
    const std::vector<uint8_t> data = readChunkData(static_cast<uint32_t>(PaletteCount));
    std::copy(data.begin(), data.end(), alphaTable_.begin());
    // Inverted so that 0 means opaque, the same convention the mask uses.
    for (uint8_t& entry : alphaTable_) entry = static_cast<uint8_t>(255 - entry);
    // A marker that PrepareBitmap resolves once all alpha values are known.
    transparent_ = 0x01FFFFFF;
}

void TGmPNGReadStream::readBackground() {
    if (!inPlace()) return;
    if (colorKind_ == 3) {
        const std::vector<uint8_t> data = readChunkData(1);
        // A palette background is stored as 0x01000000 plus the index, the same form used for a
        // transparent index.
        if (!data.empty()) background_ = 0x01000000 + data[0];
        return;
    }
    const TColor color = readSampleColor(readChunkData(6));
    if (color != -1) background_ = color;
}

void TGmPNGReadStream::readSmallChunk(const std::string& name) {
    const uint32_t length = chunkRemaining_;
    // tIME is read wherever it appears, even after the image, but only at exactly 7 bytes: a
    // big-endian year, then month, day, hour, minute and second.
    if (name == "tIME" && length == 7 && TimeRecord) {
        const auto d = readChunkData(7);
        if (d.size() == 7) *TimeRecord = {be16(&d[0]), d[2], d[3], d[4], d[5], d[6]};
    } else if (name == "pHYs" && inPlace()) {
        const auto d = readChunkData(9);
        if (d.size() < 9) return;
        physX_ = static_cast<int32_t>(be32(&d[0]));
        physY_ = static_cast<int32_t>(be32(&d[4]));
        physUnit_ = d[8];
    } else if (!beforePalette()) {
        return;
    } else if (name == "gAMA") {
        const auto d = readChunkData(4);
        // Stored in hundred-thousandths, so 45455 gives 0.45455.
        if (d.size() == 4) gammaValue_ = be32(&d[0]) / 100000.0;
    } else if (name == "cHRM" && length == 32 && ChromaRecord) {
        const auto d = readChunkData(32);
        for (size_t i = 0; i < 8 && d.size() == 32; ++i) (*ChromaRecord)[i] = be32(&d[4 * i]);
    } else if (name == "gIFg" && length == 4 && GifRecord) {
        const auto d = readChunkData(4);
        if (d.size() == 4) std::copy(d.begin(), d.end(), GifRecord->begin());
    } else if (name == "sBIT" && (colorKind_ == 2 || colorKind_ == 3)) {
        // Reads three values, or four with alpha, and the rest stay zero; sBIT in a gray file is
        // ignored.
        const auto d = readChunkData(hasAlpha_ ? 4 : 3);
        significantBits_.fill(0);
        std::copy(d.begin(), d.end(), significantBits_.begin());
    }
}

// Each text ends in CRLF, and every text after the first is set apart by one more. So "a" then "b"
// give "a\r\n\r\nb\r\n".
void TGmPNGReadStream::appendComment(const std::string& text) {
    if (text.empty()) return;
    if (!CommentText.empty()) CommentText += "\r\n";
    CommentText += text + "\r\n";
}

void TGmPNGReadStream::readText() {
    const std::vector<uint8_t> data = readChunkData(chunkRemaining_);
    const auto zero = std::find(data.begin(), data.end(), 0);
    // Only the keyword Comment is kept, and its Latin-1 text is converted to UTF-8.
    if (zero == data.end() || std::string(data.begin(), zero) != "Comment") return;
    appendComment(Latin1ToUtf8(std::string(zero + 1, data.end())));
}

void TGmPNGReadStream::readInternationalText() {
    const std::vector<uint8_t> data = readChunkData(chunkRemaining_);
    const auto zero = std::find(data.begin(), data.end(), 0);
    if (zero == data.end() || std::string(data.begin(), zero) != "Comment") return;
    // Compression flag and method, then the language tag and the translated keyword.
    auto at = zero + 1;
    if (data.end() - at < 2 || *at != 0) return;  // compressed text is not read
    at += 2;
    for (int field = 0; field < 2; ++field) {
        at = std::find(at, data.end(), 0);
        if (at == data.end()) return;
        ++at;
    }
    // The iTXt text is kept as it is, without conversion.
    appendComment(std::string(at, data.end()));
}

void TGmPNGReadStream::readPrivate() {
    // Only the first tpNG chunk counts, and only between the header and the image.
    if (!inPlace() || (flags_ & cfPrivate)) return;
    flags_ |= cfPrivate;
    const std::vector<uint8_t> data = readChunkData(6);
    // Needs at least five bytes that start with GMP3, and a non-zero fifth byte.
    if (data.size() < 5 || std::memcmp(data.data(), "GMP3", 4) != 0 || data[4] == 0) return;
    std::string key = TransformText;
    // The OnKeyRequest handler may replace the key taken from TransformText; readImageData uses
    // the key only when a RowRestore hook is set.
    if (OnKeyRequest) OnKeyRequest(this, key);
    keyText_ = key;
}

}  // namespace glimmo
