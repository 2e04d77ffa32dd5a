// The plain data of a device-independent bitmap: the 40-byte information header, colour
// table entries, the pixel-format and mode enumerations and the row arithmetic they share.
#pragma once

#include <cstdint>

namespace glimmo {

struct TBitmapInfoHeader {
    uint32_t biSize = 40;
    int32_t biWidth = 0;
    int32_t biHeight = 0;
    uint16_t biPlanes = 1;
    uint16_t biBitCount = 0;
    uint32_t biCompression = 0;
    uint32_t biSizeImage = 0;
    int32_t biXPelsPerMeter = 0;
    int32_t biYPelsPerMeter = 0;
    uint32_t biClrUsed = 0;
    uint32_t biClrImportant = 0;
};

struct TRGBQuad {
    uint8_t rgbBlue = 0;
    uint8_t rgbGreen = 0;
    uint8_t rgbRed = 0;
    uint8_t rgbReserved = 0;
    friend bool operator==(const TRGBQuad&, const TRGBQuad&) = default;
};

inline constexpr uint32_t BI_RGB = 0;
inline constexpr uint32_t BI_RLE8 = 1;
inline constexpr uint32_t BI_RLE4 = 2;
inline constexpr uint32_t BI_BITFIELDS = 3;
inline constexpr unsigned CF_DIB = 8;
inline constexpr int32_t DefaultPelsPerMeter = 3780;  // 96 dots per inch
inline constexpr int InfoHeaderSize = 40;
inline constexpr int CoreHeaderSize = 12;
inline constexpr int FileHeaderSize = 14;

// Ordinals are part of the interface: callers pass them as numbers.
enum TGmDIBPixelFormat : uint8_t {
    dib1Bit,
    dib4Bit,
    dib4BitRLE,
    dib8Bit,
    dib8BitRLE,
    dib24Bit,
    dibHalfTone,
    dibHalfToneBW
};

// rmQuality: exact colours when they fit, else a least-error palette with nearest mapping.
enum TGmDIBReductionMode : uint8_t { rmLow, rmHigh, rmQuality };
enum TGmDIBHalfToneMode : uint8_t { htmNone, htmColor, htmBW };

// Bytes of one row of Width pixels at Bits per pixel, padded to 4 bytes. Callers pass
// sizes that were validated, so the result fits.
inline uint64_t DIBStride(int64_t width, int bits) {
    return (static_cast<uint64_t>(width) * static_cast<uint64_t>(bits) + 31) / 32 * 4;
}

inline int32_t AbsHeight(int32_t height) {
    return height < 0 ? -height : height;
}

}  // namespace glimmo
