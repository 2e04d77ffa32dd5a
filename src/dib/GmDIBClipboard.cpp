// Clipboard DIB blocks: the header, colour table and pixels back to back. The reader
// trusts nothing in the block: every offset is checked against the block's size.
#include <algorithm>
#include <cstdint>
#include <cstring>

#include "dib/GmDIBBytes.h"
#include "dib/GmDIBErrors.h"
#include "dib/GmDIBLimits.h"
#include "dib/GmDIBWiden.h"
#include "dib/GmInternalDIB.h"

namespace glimmo {
namespace {

constexpr const char* InvalidData = "TGmDIB.LoadFromClipboardFormat: Invalid Clipboard Data";
constexpr const char* ShortData = "TGmInternalDIB.LoadFromClipboardFormat: Image Data is too short";

// Parses the header and colour table; returns where the pixels start.
uint64_t readInfo(const uint8_t* block, size_t size, TDIBRecord& record) {
    // The fixed header must fit in the block before ParseInfoHeader reads any of it.
    if (size < InfoHeaderSize) throw EGmDIBInvalidDIB(InvalidData);
    TBitmapInfoHeader& h = record.Header = ParseInfoHeader(block);
    const unsigned bits = h.biBitCount;
    // A zero biClrUsed means the default count for the bit depth; the sum below is taken in 64
    // bits, so a huge biClrUsed such as 0xFFFFFFFF gives a length far above any real size instead
    // of wrapping to a small one.
    const uint64_t colors = h.biClrUsed != 0 ? h.biClrUsed : DefaultColorCount(bits);
    const bool bitFields = h.biCompression == BI_BITFIELDS;
    // With BI_BITFIELDS, three 32-bit masks (12 bytes) sit between the header and the colour
    // table.
    const uint64_t length = InfoHeaderSize + 4 * colors + (bitFields ? 12 : 0);
    if (size < length) throw EGmDIBInvalidDIB(InvalidData);
    const uint8_t* table = block + InfoHeaderSize;
    if (bitFields) {
        record.Masks = {ReadU32(table), ReadU32(table + 4), ReadU32(table + 8)};
        table += 12;
    }
    // At most 256 entries are read, but the returned length still counts every entry, so the
    // pixels start after the whole table; biClrUsed 300 skips 44 unread quads.
    ReadQuads(record, table, static_cast<uint32_t>(std::min<uint64_t>(colors, 256)));
    // A zero resolution is replaced here and below, so a loaded header never carries zero.
    if (h.biXPelsPerMeter == 0) h.biXPelsPerMeter = DefaultPelsPerMeter;
    if (h.biYPelsPerMeter == 0) h.biYPelsPerMeter = DefaultPelsPerMeter;
    // biClrUsed is stored with the same cap as the entries read, so it matches the record's colour
    // table.
    h.biClrUsed = static_cast<uint32_t>(std::min<uint64_t>(colors, 256));
    return length;
}

uint64_t readCore(const uint8_t* block, size_t size, TDIBRecord& record) {
    if (size < CoreHeaderSize) throw EGmDIBInvalidDIB(InvalidData);
    // The 16-bit field at offset 10 is taken as the bit count; core tables have no count field and
    // always hold the default number of three-byte entries.
    const uint32_t colors = DefaultColorCount(ReadU16(block + 10));
    const uint64_t length = CoreHeaderSize + 3 * colors;
    if (size < length) throw EGmDIBInvalidDIB(InvalidData);
    // The header is parsed only after the size check has shown that the header and table both fit.
    record.Header = ParseCoreHeader(block, colors);
    ReadTriples(record, block + CoreHeaderSize, colors);
    return length;
}

void copyPixels(const uint8_t* data, uint64_t available, TDIBRecord& record) {
    // The result is discarded; the call is made only so that it can throw.
    PixelFormatOf(record.Header);  // refuses pairings that no later step could take
    uint64_t size = available;
    // Uncompressed rows need exactly stride times height bytes, and any trailing bytes are
    // ignored; a compressed stream takes the whole rest of the block.
    if (record.Header.biCompression == BI_RGB) {
        size = record.Stride() * static_cast<uint64_t>(record.Height());
        if (size > available) throw EGmDIBInvalidDIB(ShortData);
    } else if (size > INT32_MAX) {
        // An RLE stream is the rest of the block; written out it must fit a file's fields.
        throw EGmDIBInvalidDIB("TGmInternalDIB.LoadFromClipboardFormat: Picture is too large");
    }
    record.Memory = TDIBMemory::Get(size);
    // A zero size skips the copy, so Bits() is never used for an empty block.
    if (size) std::memcpy(record.Memory.Bits(), data, size);
}

void widenPixels(const uint8_t* data, uint64_t available, TDIBRecord& record) {
    const TPixelWidener widener(record.Header, record.Masks,
                                "TGmInternalDIB.LoadFromClipboardFormat: Invalid Masks");
    // The whole source size is checked in 64 bits before any row is read.
    if (widener.SourceStride() * static_cast<uint64_t>(record.Height()) > available)
        throw EGmDIBInvalidDIB(ShortData);
    TDIBRecord result = widener.NewRecord(record);
    for (int32_t y = 0; y < record.Height(); ++y)
        widener.WidenRow(data + y * widener.SourceStride(), result.Row(y));
    // The record is replaced only after every row has been widened.
    record = std::move(result);
}

}  // namespace

void TGmInternalDIB::LoadFromClipboardFormat(const uint8_t* block, size_t size) {
    // Four bytes are the least needed to read the header-size field that picks the parser.
    if (block == nullptr || size < 4) throw EGmDIBInvalidDIB(InvalidData);
    TDIBRecord record;
    uint64_t offset = 0;
    const uint32_t headerSize = ReadU32(block);
    if (headerSize == InfoHeaderSize)
        offset = readInfo(block, size, record);
    else if (headerSize == CoreHeaderSize)
        offset = readCore(block, size, record);
    else
        throw EGmDIBInvalidDIB(InvalidData);
    const TBitmapInfoHeader& h = record.Header;
    // A negative height is a top-down picture and is allowed; the width must be positive.
    if (h.biWidth <= 0 || h.biHeight == 0)
        throw EGmDIBInvalidDIB("TGmInternalDIB.LoadFromClipboardFormat: Invalid Width or Height");
    // The size limit is checked before any pixel memory is allocated.
    if (!PictureSizeAllowed(h.biWidth, h.biHeight))
        throw EGmDIBInvalidDIB("TGmInternalDIB.LoadFromClipboardFormat: Picture is too large");
    const uint8_t* data = block + offset;
    // Both parsers throw unless the size is at least the offset, so this subtraction cannot wrap.
    const uint64_t available = size - offset;
    // Depths of 1, 4, 8 and 24 bits are stored as they are; 16 and 32 bits become a new record
    // through the widener.
    switch (h.biBitCount) {
        case 1:
        case 4:
        case 8:
        case 24:
            copyPixels(data, available, record);
            break;
        case 16:
        case 32:
            widenPixels(data, available, record);
            break;
        default:
            throw EGmDIBInvalidDIB("TGmInternalDIB.LoadFromClipboardFormat: Invalid biBitCount");
    }
    // The object is handed the record only after every check above has passed.
    TakeRecord(std::move(record));
}

std::vector<uint8_t> TGmInternalDIB::SaveToClipboardFormat() const {
    std::vector<uint8_t> block;
    try {
        // Header and colour table first, then the pixel memory, giving the same layout that
        // LoadFromClipboardFormat reads.
        block = InfoBytes();
        block.insert(block.end(), Record.Memory.Bits(),
                     Record.Memory.Bits() + Record.Memory.Size());
    } catch (const std::bad_alloc&) {
        throw EOutOfMemory("TGmInternalDIB.SaveToClipboardFormat: Out Of Memory");
    }
    return block;
}

}  // namespace glimmo
