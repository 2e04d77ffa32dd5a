// Little-endian byte forms of the bitmap headers, as they appear in files and clipboard
// blocks, independent of the host's byte order and structure padding.
#pragma once

#include <cstdint>
#include <vector>

#include "dib/GmDIBRecord.h"

namespace glimmo {

inline uint16_t ReadU16(const uint8_t* p) {
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}
inline uint32_t ReadU32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
           (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}
void AppendU16(std::vector<uint8_t>& out, uint16_t value);
void AppendU32(std::vector<uint8_t>& out, uint32_t value);

// The 14-byte file header of a bitmap file: "BM", the file size, two reserved words and
// where the pixels start, after InfoSize bytes of information header and colour table.
// The caller makes sure the file size fits in 32 bits.
void AppendFileHeader(std::vector<uint8_t>& out, uint32_t infoSize, uint32_t imageSize);

// The 40-byte information header from/to bytes.
TBitmapInfoHeader ParseInfoHeader(const uint8_t* bytes);
void AppendInfoHeader(std::vector<uint8_t>& out, const TBitmapInfoHeader& header);

// The 12-byte core header (read only) turned into an information header with N colours.
TBitmapInfoHeader ParseCoreHeader(const uint8_t* bytes, uint32_t colors);
// Colour entries a table of Bits bits has when no count is given: 2, 16, 256, else 0.
uint32_t DefaultColorCount(unsigned bitCount);
// 3-byte colour entries into the colour table.
void ReadTriples(TDIBRecord& record, const uint8_t* bytes, uint32_t count);
// 4-byte colour entries into the colour table.
void ReadQuads(TDIBRecord& record, const uint8_t* bytes, uint32_t count);

}  // namespace glimmo
