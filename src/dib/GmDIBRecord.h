// One complete picture record: header, bit-field masks, colour table and pixel memory.
// Every conversion reads one record and builds a new one, so a failure never touches
// the picture it started from.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <type_traits>

#include "dib/GmDIBMemory.h"
#include "dib/GmDIBTypes.h"

namespace glimmo {

struct TDIBRecord {
    TBitmapInfoHeader Header;
    std::array<uint32_t, 3> Masks{};  // only the bit-field reader fills them
    std::array<TRGBQuad, 256> Colors{};
    TDIBMemory Memory;

    int32_t Width() const { return Header.biWidth; }
    int32_t Height() const { return AbsHeight(Header.biHeight); }
    uint64_t Stride() const { return DIBStride(Header.biWidth, Header.biBitCount); }
    int64_t ImageSize() const { return static_cast<int64_t>(Memory.Size()); }
    uint8_t* Row(int32_t y) { return Memory.Bits() + static_cast<size_t>(y) * Stride(); }
    const uint8_t* Row(int32_t y) const {
        return Memory.Bits() + static_cast<size_t>(y) * Stride();
    }
    // A copy of everything but the pixels.
    TDIBRecord CloneHeader() const;
};

// What the conversion routines need besides their source record.
struct TConvertContext {
    std::function<void()> Step;    // one call per leaf of a colour division
    uint32_t WhiteRGB = 0xFFFFFF;  // 0x00BBGGRR of the colour the plain 1-bit routines keep
};

// The usual shape of a result: the source's header and colour table, BitCount bits,
// no compression, biSizeImage 0, and zero-filled uncompressed rows.
TDIBRecord NewResultRecord(const TDIBRecord& source, int bitCount);

// The index of pixel X of a 1-, 4- or 8-bit row; the template serves the inner loops
// that know their bit count.
template <int Bits>
inline uint8_t PixelIndexOf(const uint8_t* row, int32_t x) {
    if constexpr (Bits == 1) return (row[x >> 3] >> (7 - (x & 7))) & 1;
    if constexpr (Bits == 4) return (x & 1) ? (row[x >> 1] & 15) : (row[x >> 1] >> 4);
    return row[x];
}

inline uint8_t PixelIndex(const uint8_t* row, int32_t x, int bits) {
    switch (bits) {
        case 1:
            return PixelIndexOf<1>(row, x);
        case 4:
            return PixelIndexOf<4>(row, x);
        default:
            return PixelIndexOf<8>(row, x);
    }
}

// Calls F with the bit count as a compile-time constant (1, 4, 8 or 24).
template <class F>
decltype(auto) WithBits(int bits, F&& f) {
    switch (bits) {
        case 1:
            return f(std::integral_constant<int, 1>{});
        case 4:
            return f(std::integral_constant<int, 4>{});
        case 8:
            return f(std::integral_constant<int, 8>{});
        default:
            return f(std::integral_constant<int, 24>{});
    }
}

// The colour of pixel X of a row of Bits bits, as blue, green, red.
template <int Bits>
inline TRGBQuad PixelColorOf(const TDIBRecord& record, const uint8_t* row, int32_t x) {
    if constexpr (Bits == 24) {
        const uint8_t* pixel = row + ptrdiff_t{3} * x;
        return {pixel[0], pixel[1], pixel[2], 0};
    } else {
        return record.Colors[PixelIndexOf<Bits>(row, x)];
    }
}

inline void SetNibble(uint8_t* row, int32_t x, uint8_t value) {
    uint8_t& byte = row[x >> 1];
    byte = (x & 1) ? static_cast<uint8_t>((byte & 0xF0) | (value & 15))
                   : static_cast<uint8_t>((byte & 0x0F) | (value << 4));
}

// The colour of pixel X as blue, green, red; palette pixels look up the colour table.
inline TRGBQuad PixelColor(const TDIBRecord& record, const uint8_t* row, int32_t x) {
    const int bits = record.Header.biBitCount;
    if (bits == 24) return PixelColorOf<24>(record, row, x);
    return record.Colors[PixelIndex(row, x, bits)];
}

// The two-entry black and white colour table of every 1-bit result.
void SetBlackWhiteColors(TDIBRecord& record);

}  // namespace glimmo
