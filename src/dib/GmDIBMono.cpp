// Plain conversion to one bit: the pixels of exactly the key colour become white, all
// others black. No dithering.
#include "dib/GmDIBConvert.h"
#include "dib/GmDIBErrors.h"

namespace glimmo {
namespace {

TDIBRecord keepKeyColor(const TDIBRecord& source, const TConvertContext& context) {
    TDIBRecord result = NewResultRecord(source, 1, context.UseFMO);
    const TRGBQuad key{static_cast<uint8_t>(context.WhiteRGB >> 16),
                       static_cast<uint8_t>(context.WhiteRGB >> 8),
                       static_cast<uint8_t>(context.WhiteRGB), 0};
    WithBits(source.Header.biBitCount, [&](auto bits) {
        for (int32_t y = 0; y < source.Height(); ++y) {
            const uint8_t* in = source.Row(y);
            uint8_t* out = result.Row(y);
            for (int32_t x = 0; x < source.Width(); ++x) {
                TRGBQuad c = PixelColorOf<bits()>(source, in, x);
                c.rgbReserved = 0;
                if (c == key) out[x >> 3] |= static_cast<uint8_t>(0x80 >> (x & 7));
            }
        }
    });
    result.Colors = {};
    SetBlackWhiteColors(result);
    return result;
}

}  // namespace

TDIBRecord ConvertTrueColorTo1BitRGB(const TDIBRecord& source, const TConvertContext& context) {
    if (source.Header.biBitCount != 24)
        throw EGmDIBBadDIBType("ConvertTrueColorTo1BitRGB: Invalid Bitcount");
    return keepKeyColor(source, context);
}

TDIBRecord Convert8BitTo1BitRGB(const TDIBRecord& source, const TConvertContext& context) {
    RequireFormat(source, 8, BI_RGB, "Convert8BitTo1BitRGB: Invalid Bitcount or Compression");
    return keepKeyColor(source, context);
}

TDIBRecord Convert4BitRGBTo1BitRGB(const TDIBRecord& source, const TConvertContext& context) {
    RequireFormat(source, 4, BI_RGB, "Convert4BitRGBTo1BitRGB: Invalid Bitcount");
    return keepKeyColor(source, context);
}

}  // namespace glimmo
