// Plain conversion to one bit: the pixels of exactly the key colour become white, all
// others black. No dithering.
#include <array>
#include <cstring>
#include <utility>

#include "dib/GmDIBConvert.h"
#include "dib/GmDIBErrors.h"
#include "dib/GmDIBKeyColor.h"

namespace glimmo {
namespace {

// Writes a whole 1-bit row of a palette picture, padding included, eight pixels to a
// byte, the leftmost in the highest bit; White(x) tells whether pixel x is white.
template <class White>
void packRow(uint8_t* out, int32_t width, size_t stride, White white) {
    size_t i = 0;
    int32_t x = 0;
    for (; x + 8 <= width; x += 8) {
        unsigned byte = 0;
        for (int32_t b = 0; b < 8; ++b) byte = (byte << 1) | unsigned{white(x + b)};
        out[i++] = static_cast<uint8_t>(byte);
    }
    if (x < width) {
        unsigned byte = 0;
        for (int32_t b = 0; b < 8; ++b)
            byte = (byte << 1) | unsigned{x + b < width && white(x + b)};
        out[i++] = static_cast<uint8_t>(byte);
    }
    std::memset(out + i, 0, stride - i);
}

// The key as the bytes of a 24-bit pixel: blue, green, red.
std::array<uint8_t, 3> keyBytesOf(const TConvertContext& context) {
    return {static_cast<uint8_t>(context.WhiteRGB >> 16),
            static_cast<uint8_t>(context.WhiteRGB >> 8), static_cast<uint8_t>(context.WhiteRGB)};
}

TDIBRecord withBlackWhiteColors(TDIBRecord result) {
    result.Colors = {};
    SetBlackWhiteColors(result);
    return result;
}

// Palette pictures decide once per colour-table entry.
TDIBRecord keepKeyIndices(const TDIBRecord& source, const TConvertContext& context) {
    TDIBRecord result = NewResultRecord(source, 1);
    const int32_t width = source.Width();
    const size_t stride = result.Stride();
    const std::array<uint8_t, 3> key = keyBytesOf(context);
    bool whiteIndex[256] = {};
    for (int i = 0; i < 256; ++i) {
        const TRGBQuad& c = source.Colors[i];
        whiteIndex[i] = c.rgbBlue == key[0] && c.rgbGreen == key[1] && c.rgbRed == key[2];
    }
    WithBits(source.Header.biBitCount, [&](auto bits) {
        for (int32_t y = 0; y < source.Height(); ++y) {
            const uint8_t* in = source.Row(y);
            packRow(result.Row(y), width, stride,
                    [&](int32_t x) { return whiteIndex[PixelIndexOf<bits()>(in, x)]; });
        }
    });
    return withBlackWhiteColors(std::move(result));
}

}  // namespace

TDIBRecord ConvertTrueColorTo1BitRGB(const TTrueColorRows& source, const TConvertContext& context) {
    if (source.Header().biBitCount != 24)
        throw EGmDIBBadDIBType("ConvertTrueColorTo1BitRGB: Invalid Bitcount");
    TDIBRecord result = source.NewResult(1);
    const std::array<uint8_t, 3> key = keyBytesOf(context);
    for (int32_t y = 0; y < source.Height(); ++y)
        MarkKeyColor(source.Row(y), static_cast<size_t>(source.Width()), key.data(), result.Row(y));
    return withBlackWhiteColors(std::move(result));
}

TDIBRecord Convert8BitTo1BitRGB(const TDIBRecord& source, const TConvertContext& context) {
    RequireFormat(source, 8, BI_RGB, "Convert8BitTo1BitRGB: Invalid Bitcount or Compression");
    return keepKeyIndices(source, context);
}

TDIBRecord Convert4BitRGBTo1BitRGB(const TDIBRecord& source, const TConvertContext& context) {
    RequireFormat(source, 4, BI_RGB, "Convert4BitRGBTo1BitRGB: Invalid Bitcount");
    return keepKeyIndices(source, context);
}

TDIBRecord ConvertTrueColorTo1BitRGB(const TDIBRecord& source, const TConvertContext& context) {
    return ConvertTrueColorTo1BitRGB(TTrueColorRows(source), context);
}

}  // namespace glimmo
