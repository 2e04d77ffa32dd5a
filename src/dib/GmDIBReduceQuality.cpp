// Quality reduction of true colour: a picture of few enough colours keeps them exactly;
// otherwise the palette is chosen for the least squared error over all pixels and every
// pixel takes its nearest palette colour. Slower than the cell histogram, but it fills
// the whole palette and keeps text and gradient colours apart.
#include <new>

#include "dib/GmDIBColorHistogram.h"
#include "dib/GmDIBConvert.h"
#include "dib/GmDIBErrors.h"
#include "dib/GmDIBQualityPalette.h"
#include "dib/GmDIBReduce.h"
#include "toolkit/Exceptions.h"

namespace glimmo {
namespace {

TDIBRecord reduceQuality(const TDIBRecord& source, int bits, const TConvertContext& context,
                         const char* message) {
    if (source.Header.biBitCount != 24) throw EGmDIBBadDIBType(message);
    TDIBRecord result = NewResultRecord(source, bits, context.UseFMO);
    try {
        TColorHistogram histogram(source);
        const std::vector<TRGBQuad> palette =
            ChooseQualityPalette(histogram.Entries(), 1 << bits, context.Step);
        histogram.TakeIndices();
        if (histogram.Exact()) {
            PackIndices(result, bits, [&](int32_t y) {
                return [row = source.Row(y), &histogram](int32_t x) {
                    return histogram.IndexOf(row + ptrdiff_t{3} * x);
                };
            });
        } else {
            // Pooled colours: the cell's colour is a good first guess, but each pixel
            // still takes its own nearest colour.
            std::vector<TPaletteColor> colors;
            for (const TRGBQuad& q : palette)
                colors.push_back({double(q.rgbRed), double(q.rgbGreen), double(q.rgbBlue)});
            const TNearestColor nearest(colors);
            PackIndices(result, bits, [&](int32_t y) {
                return [row = source.Row(y), &histogram, &nearest](int32_t x) {
                    const uint8_t* p = row + ptrdiff_t{3} * x;
                    return static_cast<uint8_t>(
                        nearest.Find(p[2], p[1], p[0], histogram.IndexOf(p)));
                };
            });
        }
        result.Colors = {};
        result.Header.biClrUsed = static_cast<uint32_t>(palette.size());
        for (size_t i = 0; i < palette.size(); ++i) result.Colors[i] = palette[i];
    } catch (const std::bad_alloc&) {
        throw EOutOfMemory("Out of memory");
    }
    return result;
}

}  // namespace

TDIBRecord ConvertTrueColorTo8BitRGBQuality(const TDIBRecord& source,
                                            const TConvertContext& context) {
    return reduceQuality(source, 8, context, "ConvertTrueColorTo8BitRGBQuality: Invalid Bitcount");
}

TDIBRecord ConvertTrueColorTo4BitRGBQuality(const TDIBRecord& source,
                                            const TConvertContext& context) {
    return reduceQuality(source, 4, context, "ConvertTrueColorTo4BitRGBQuality: Invalid Bitcount");
}

}  // namespace glimmo
