/*
 * Writes and reads bitmap header fields byte by byte in little-endian order, so the layout matches
 * the file format on any host. The parsers read fixed offsets from a raw pointer. Callers must
 * supply at least 40 bytes for an information header and 12 for a core header.
 */
#include "dib/GmDIBBytes.h"

namespace glimmo {

void AppendU16(std::vector<uint8_t>& out, uint16_t value) {
    out.push_back(static_cast<uint8_t>(value));
    out.push_back(static_cast<uint8_t>(value >> 8));
}

// Lowest byte first: 0x12345678 becomes the bytes 78 56 34 12.
void AppendU32(std::vector<uint8_t>& out, uint32_t value) {
    for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<uint8_t>(value >> shift));
}

void AppendFileHeader(std::vector<uint8_t>& out, uint32_t infoSize, uint32_t imageSize) {
    // Pixels start after the 14-byte file header and InfoSize bytes. For example, a 40-byte header
    // with no colours gives offset 54 and a file size of 54 plus the image size.
    const uint32_t offBits = FileHeaderSize + infoSize;
    AppendU16(out, 0x4D42);  // "BM"
    AppendU32(out, offBits + imageSize);
    AppendU32(out, 0);
    AppendU32(out, offBits);
}

TBitmapInfoHeader ParseInfoHeader(const uint8_t* p) {
    TBitmapInfoHeader h;
    h.biSize = ReadU32(p);
    // Width, height and resolutions are signed in the format, so their 32-bit patterns are
    // reinterpreted; a negative height stays negative and marks top-down rows.
    h.biWidth = static_cast<int32_t>(ReadU32(p + 4));
    h.biHeight = static_cast<int32_t>(ReadU32(p + 8));
    h.biPlanes = ReadU16(p + 12);
    h.biBitCount = ReadU16(p + 14);
    h.biCompression = ReadU32(p + 16);
    h.biSizeImage = ReadU32(p + 20);
    h.biXPelsPerMeter = static_cast<int32_t>(ReadU32(p + 24));
    h.biYPelsPerMeter = static_cast<int32_t>(ReadU32(p + 28));
    h.biClrUsed = ReadU32(p + 32);
    h.biClrImportant = ReadU32(p + 36);
    return h;
}

void AppendInfoHeader(std::vector<uint8_t>& out, const TBitmapInfoHeader& h) {
    AppendU32(out, h.biSize);
    AppendU32(out, static_cast<uint32_t>(h.biWidth));
    AppendU32(out, static_cast<uint32_t>(h.biHeight));
    AppendU16(out, h.biPlanes);
    AppendU16(out, h.biBitCount);
    AppendU32(out, h.biCompression);
    AppendU32(out, h.biSizeImage);
    AppendU32(out, static_cast<uint32_t>(h.biXPelsPerMeter));
    AppendU32(out, static_cast<uint32_t>(h.biYPelsPerMeter));
    AppendU32(out, h.biClrUsed);
    AppendU32(out, h.biClrImportant);
}

TBitmapInfoHeader ParseCoreHeader(const uint8_t* p, uint32_t colors) {
    TBitmapInfoHeader h;
    // The core header holds unsigned 16-bit sizes at offsets 4 and 6 and has no resolution fields,
    // so the default resolution is filled in.
    h.biWidth = ReadU16(p + 4);
    h.biHeight = ReadU16(p + 6);
    h.biPlanes = ReadU16(p + 8);
    h.biBitCount = ReadU16(p + 10);
    h.biXPelsPerMeter = DefaultPelsPerMeter;
    h.biYPelsPerMeter = DefaultPelsPerMeter;
    h.biClrUsed = colors;
    return h;
}

uint32_t DefaultColorCount(unsigned bitCount) {
    return bitCount == 1 ? 2 : bitCount == 4 ? 16 : bitCount == 8 ? 256 : 0;
}

void ReadTriples(TDIBRecord& record, const uint8_t* bytes, uint32_t count) {
    // Reading stops at 256 entries, the table's capacity, whatever Count says; triples get a zero
    // fourth byte.
    for (uint32_t i = 0; i < count && i < 256; ++i, bytes += 3)
        record.Colors[i] = {bytes[0], bytes[1], bytes[2], 0};
}

void ReadQuads(TDIBRecord& record, const uint8_t* bytes, uint32_t count) {
    for (uint32_t i = 0; i < count && i < 256; ++i, bytes += 4)
        record.Colors[i] = {bytes[0], bytes[1], bytes[2], bytes[3]};
}

}  // namespace glimmo
