// Error diffusion to black and white and to the fixed 215-colour halftone palette. The
// scan is serpentine; 12/32 of a pixel's error goes to the next pixel along the scan and
// 12/32 and 5/32 to two pixels of the next stored row, the rest is dropped.
#include <vector>

#include "dib/GmDIBConvert.h"
#include "dib/GmDIBHalftonePalette.h"
#include "toolkit/Exceptions.h"

namespace glimmo {
namespace {

struct TErrorTriple {
    int16_t c[3] = {0, 0, 0};  // red, green, blue
};

using TErrorRow = std::vector<TErrorTriple>;

void checkInput(const TDIBRecord& source, const char* formatMessage, const char* bitsMessage) {
    Assert(source.Header.biCompression == BI_RGB, formatMessage);
    const int bits = source.Header.biBitCount;
    Assert(bits == 1 || bits == 4 || bits == 8 || bits == 24, bitsMessage);
}

// Runs the serpentine scan; Decide(x, out, adjusted[3], error[3]) writes the output of
// pixel x into the result row Out from its adjusted red, green and blue and gives back
// the error to spread.
template <int Bits, class Decide>
void diffuse(const TDIBRecord& source, TDIBRecord& result, Decide decide) {
    const int32_t width = source.Width();
    TErrorRow current(static_cast<size_t>(width) + 2), previous(current.size());
    for (int32_t y = 0; y < source.Height(); ++y) {
        previous.swap(current);
        current.front() = current.back() = TErrorTriple{};
        const uint8_t* row = source.Row(y);
        uint8_t* out = result.Row(y);
        const bool even = (y & 1) == 0;
        int running[3] = {0, 0, 0};
        for (int32_t i = 0; i < width; ++i) {
            const int32_t x = even ? i : width - 1 - i;
            const TRGBQuad color = PixelColorOf<Bits>(source, row, x);
            const int value[3] = {color.rgbRed, color.rgbGreen, color.rgbBlue};
            const TErrorTriple& back = previous[even ? x : x + 2];
            int adjusted[3];
            for (int c = 0; c < 3; ++c) {
                const int sum = 12 * previous[x + 1].c[c] + 12 * running[c] + 5 * back.c[c];
                adjusted[c] = value[c] - sum / 32;
            }
            int error[3];
            decide(x, out, adjusted, error);
            for (int c = 0; c < 3; ++c) {
                current[x + 1].c[c] = static_cast<int16_t>(error[c]);
                running[c] = current[x + 1].c[c];
            }
        }
    }
}

}  // namespace

TDIBRecord ConvertToHalfToneBW(const TDIBRecord& source, const TConvertContext& context) {
    checkInput(source, "ConvertToHalfToneBW: Invalid DIB Format",
               "ConvertToHalfToneBW: Invalid Bit Count");
    TDIBRecord result = NewResultRecord(source, 1, context.UseFMO);
    WithBits(source.Header.biBitCount, [&](auto bits) {
        diffuse<bits()>(source, result,
                        [](int32_t x, uint8_t* out, const int* adjusted, int* error) {
                            const bool white = adjusted[0] + adjusted[1] + adjusted[2] >= 384;
                            for (int c = 0; c < 3; ++c)
                                error[c] = white ? 255 - adjusted[c] : -adjusted[c];
                            if (white) out[x >> 3] |= static_cast<uint8_t>(0x80 >> (x & 7));
                        });
    });
    result.Colors = {};
    SetBlackWhiteColors(result);
    return result;
}

TDIBRecord ConvertToHalfTone(const TDIBRecord& source, const TConvertContext& context) {
    checkInput(source, "ConvertToHalfTone: Invalid DIB Format",
               "ConvertToHalfTone: Invalid Bit Count");
    TDIBRecord result = NewResultRecord(source, 8, context.UseFMO);
    WithBits(source.Header.biBitCount, [&](auto bits) {
        diffuse<bits()>(source, result,
                        [](int32_t x, uint8_t* out, const int* adjusted, int* error) {
                            int level[3];
                            for (int c = 0; c < 3; ++c) {
                                level[c] = HalftoneLevel(c, adjusted[c]);
                                error[c] = HalftoneLevelValue(c, level[c]) - adjusted[c];
                            }
                            out[x] = static_cast<uint8_t>(35 * level[0] + 5 * level[1] + level[2]);
                        });
    });
    result.Colors = {};
    result.Header.biClrUsed = HalftonePaletteSize;
    for (int i = 0; i < HalftonePaletteSize; ++i) result.Colors[i] = HalftoneColor(i);
    return result;
}

}  // namespace glimmo
