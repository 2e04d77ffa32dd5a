// Windows bitmap files: the writer, and a reader for 40-byte and 12-byte headers with
// colour tables, bit fields and RLE pixel data. Every size read from the file is checked
// against the picture limits and the bytes the stream still holds before memory is taken.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "dib/GmDIBBytes.h"
#include "dib/GmDIBErrors.h"
#include "dib/GmDIBLimits.h"
#include "dib/GmDIBWiden.h"
#include "dib/GmInternalDIB.h"
#include "toolkit/Streams.h"

namespace glimmo {
namespace {

struct TFileHeader {
    uint32_t bfSize = 0;
    uint32_t bfOffBits = 0;
};

// Raises the stream's read error when fewer than Bytes remain, before anything that
// size is allocated.
void requireRemaining(TStream& stream, uint64_t bytes) {
    // Size less Position is what the stream still holds. The check runs before the caller
    // allocates or seeks, so a truncated or lying file fails before any memory is taken.
    if (bytes > static_cast<uint64_t>(stream.Size() - stream.Position()))
        throw EReadError("Stream read error");
}

void skip(TStream& stream, uint64_t bytes) {
    // Checking first means a gap past the end raises the read error instead of seeking beyond the
    // data.
    requireRemaining(stream, bytes);
    stream.Seek(static_cast<int64_t>(bytes), TSeekOrigin::soCurrent);
}

// Reads the 40-byte header and its colour table; returns the bytes read after the file header.
uint64_t readInfoHeader(TStream& stream, const TFileHeader& file, TDIBRecord& record) {
    // The caller has already read the 4-byte size field, so it is rebuilt in the buffer and
    // ParseInfoHeader still sees a whole header.
    uint8_t bytes[InfoHeaderSize];
    bytes[0] = InfoHeaderSize;
    bytes[1] = bytes[2] = bytes[3] = 0;
    stream.ReadBuffer(bytes + 4, InfoHeaderSize - 4);
    TBitmapInfoHeader& h = record.Header = ParseInfoHeader(bytes);
    if (h.biXPelsPerMeter == 0) h.biXPelsPerMeter = DefaultPelsPerMeter;
    if (h.biYPelsPerMeter == 0) h.biYPelsPerMeter = DefaultPelsPerMeter;
    const unsigned bits = h.biBitCount;
    if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32)
        throw EGmDIBInvalidDIB("TGmInternalDIB.LoadFromStream: Invalid BitCout");
    // A zero biClrUsed means the default count for the bit depth.
    const uint64_t colors = h.biClrUsed != 0 ? h.biClrUsed : DefaultColorCount(bits);
    const bool bitFields = h.biCompression == BI_BITFIELDS;
    if (bitFields) {
        uint8_t masks[12];
        stream.ReadBuffer(masks, 12);
        record.Masks = {ReadU32(masks), ReadU32(masks + 4), ReadU32(masks + 8)};
    }
    // At most 256 entries are kept. With biClrUsed 300, 1024 bytes are read here and the remaining
    // 176 are skipped through the bounds check, so a huge count never allocates.
    std::vector<uint8_t> table(4 * std::min<uint64_t>(colors, 256));
    stream.ReadBuffer(table.data(), static_cast<int64_t>(table.size()));
    ReadQuads(record, table.data(), static_cast<uint32_t>(table.size() / 4));
    if (colors > 256) skip(stream, 4 * (colors - 256));
    const uint64_t consumed = InfoHeaderSize + (bitFields ? 12 : 0) + 4 * colors;
    // This keeps the pixel offset past the colour table. It also keeps the unsigned gap skipped in
    // LoadFromStream from wrapping.
    if (file.bfOffBits < FileHeaderSize + consumed)
        throw EGmDIBInvalidDIB("TGmInternalDIB.LoadFromFile: bfOffBits is too small");
    // Clamped to the entries actually stored, so InfoBytes writes back only what Colors holds.
    h.biClrUsed = static_cast<uint32_t>(std::min<uint64_t>(colors, 256));
    return consumed;
}

// The 12-byte header has 16-bit fields, the bit count sits at offset 10, and the table is always
// the default count of 3-byte triples.
uint64_t readCoreHeader(TStream& stream, const TFileHeader& file, TDIBRecord& record) {
    uint8_t bytes[CoreHeaderSize] = {CoreHeaderSize, 0, 0, 0};
    stream.ReadBuffer(bytes + 4, CoreHeaderSize - 4);
    const unsigned bits = ReadU16(bytes + 10);
    if (bits != 1 && bits != 4 && bits != 8 && bits != 24)
        throw EGmDIBInvalidDIB("TGmInternalDIB.LoadFromStream: Invalid BitCount");
    const uint32_t colors = DefaultColorCount(bits);
    std::vector<uint8_t> table(size_t{3} * colors);
    stream.ReadBuffer(table.data(), static_cast<int64_t>(table.size()));
    const uint64_t consumed = CoreHeaderSize + 3 * colors;
    if (file.bfOffBits < FileHeaderSize + consumed)
        throw EGmDIBInvalidDIB("TGmInternalDIB.LoadFromFile: bfOffBits is too small");
    record.Header = ParseCoreHeader(bytes, colors);
    ReadTriples(record, table.data(), colors);
    return consumed;
}

// Uncompressed rows take exactly stride x height bytes whatever bfSize says; an RLE
// stream takes the bytes from bfOffBits to bfSize (or biSizeImage when bfSize lies before
// bfOffBits and so cannot be right; an empty stream is a valid, blank picture).
uint64_t pixelBytes(const TDIBRecord& record, const TFileHeader& file) {
    if (record.Header.biCompression == BI_RGB)
        return record.Stride() * static_cast<uint64_t>(record.Height());
    // With bfSize 5000 and bfOffBits 1078, the RLE stream is 3922 bytes.
    if (file.bfSize >= file.bfOffBits) return file.bfSize - file.bfOffBits;
    return record.Header.biSizeImage;
}

void readPixels(TStream& stream, const TFileHeader& file, TDIBRecord& record) {
    PixelFormatOf(record.Header);  // refuses pairings that no later step could take
    const uint64_t size = pixelBytes(record, file);
    // ReadBuffer takes a signed 64-bit count. Sizes are capped here before the remaining-bytes
    // check and the allocation.
    if (size > INT32_MAX)
        throw EGmDIBInvalidDIB("TGmInternalDIB.LoadFromStream: Picture is too large");
    requireRemaining(stream, size);
    record.Memory = TDIBMemory::Get(size);
    stream.ReadBuffer(record.Memory.Bits(), static_cast<int64_t>(size));
}

// 16- and 32-bit rows are read one at a time and widened into a new record. The record is replaced
// only after every row has been read.
void widenPixels(TStream& stream, TDIBRecord& record) {
    const TPixelWidener widener(record.Header, record.Masks,
                                "TGmInternalDIB.LoadFromStream: Invalid Masks");
    // The whole pixel area must be present before the widened result is allocated.
    requireRemaining(stream, widener.SourceStride() * static_cast<uint64_t>(record.Height()));
    TDIBRecord result = widener.NewRecord(record);
    std::vector<uint8_t> row(widener.SourceStride());
    for (int32_t y = 0; y < record.Height(); ++y) {
        stream.ReadBuffer(row.data(), static_cast<int64_t>(row.size()));
        widener.WidenRow(row.data(), result.Row(y));
    }
    record = std::move(result);
}

}  // namespace

// The order is: file header, header size, header and colour table, skip to bfOffBits, size checks,
// pixels. Nothing reaches this object until TakeRecord, so a failed load keeps the current
// picture.
void TGmInternalDIB::LoadFromStream(TStream& stream) {
    // Four extra bytes hold the header-size field that picks the reader.
    uint8_t bytes[FileHeaderSize + 4];
    stream.ReadBuffer(bytes, FileHeaderSize);
    if (bytes[0] != 'B' || bytes[1] != 'M')
        throw EGmDIBInvalidDIBFile("TGmInternalDIB.LoadFromFile: File type is invalid");
    const TFileHeader file{ReadU32(bytes + 2), ReadU32(bytes + 10)};
    stream.ReadBuffer(bytes + FileHeaderSize, 4);
    const uint32_t headerSize = ReadU32(bytes + FileHeaderSize);
    TDIBRecord record;
    uint64_t consumed = 0;
    if (headerSize == InfoHeaderSize)
        consumed = readInfoHeader(stream, file, record);
    else if (headerSize == CoreHeaderSize)
        consumed = readCoreHeader(stream, file, record);
    else
        throw EGmDIBInvalidDIB("TGmInternalDIB.LoadFromStream: Invalid Bitmap Header Size");
    // This cannot underflow, because both header readers refused a bfOffBits smaller than what
    // they consumed.
    skip(stream, file.bfOffBits - FileHeaderSize - consumed);
    const TBitmapInfoHeader& h = record.Header;
    // A negative height passes, but a zero height or a width of zero or less does not.
    if (h.biWidth <= 0 || h.biHeight == 0)
        throw EGmDIBInvalidDIB("TGmInternalDIB.LoadFromStream: Invalid Width or Height");
    if (!PictureSizeAllowed(h.biWidth, h.biHeight))
        throw EGmDIBInvalidDIB("TGmInternalDIB.LoadFromStream: Picture is too large");
    switch (h.biBitCount) {
        case 1:
        case 4:
        case 8:
        case 24:
            readPixels(stream, file, record);
            break;
        case 16:
        case 32:
            widenPixels(stream, record);
            break;
        default:
            throw EGmDIBInvalidDIB("TGmInternalDIB.LoadFromStream: Invalid biBitCount");
    }
    TakeRecord(std::move(record));
}

// The header comes first, then up to 256 colours in blue, green, red, reserved order.
std::vector<uint8_t> TGmInternalDIB::InfoBytes() const {
    std::vector<uint8_t> bytes;
    bytes.reserve(InfoHeaderSize + 4 * 256);
    AppendInfoHeader(bytes, Record.Header);
    for (uint32_t i = 0; i < Record.Header.biClrUsed && i < 256; ++i) {
        const TRGBQuad& c = Record.Colors[i];
        bytes.insert(bytes.end(), {c.rgbBlue, c.rgbGreen, c.rgbRed, c.rgbReserved});
    }
    return bytes;
}

void TGmInternalDIB::SaveToStream(TStream& stream) const {
    const std::vector<uint8_t> info = InfoBytes();
    std::vector<uint8_t> bytes;
    bytes.reserve(FileHeaderSize + info.size());
    // The file header gets the info size and the image size, so its offsets match the bytes that
    // follow.
    AppendFileHeader(bytes, static_cast<uint32_t>(info.size()),
                     static_cast<uint32_t>(Record.ImageSize()));
    bytes.insert(bytes.end(), info.begin(), info.end());
    stream.WriteBuffer(bytes.data(), static_cast<int64_t>(bytes.size()));
    stream.WriteBuffer(Record.Memory.Bits(), Record.ImageSize());
}

}  // namespace glimmo
