// Quality reduction of true colour: a picture of few enough colours keeps them exactly;
// otherwise the palette is chosen for the least squared error over all pixels and every
// pixel takes its nearest palette colour. Slower than the cell histogram, but it fills
// the whole palette and keeps text and gradient colours apart.
#include <algorithm>
#include <array>
#include <new>
#include <optional>

#include "dib/GmDIBColorHistogram.h"
#include "dib/GmDIBConvert.h"
#include "dib/GmDIBErrors.h"
#include "dib/GmDIBQualityPalette.h"
#include "dib/GmDIBReduce.h"
#include "toolkit/Exceptions.h"

namespace glimmo {
namespace {

TDIBRecord reduceQuality(const TTrueColorRows& source, int bits, const TConvertContext& context,
                         const char* message) {
    if (source.Header().biBitCount != 24) throw EGmDIBBadDIBType(message);
    TDIBRecord result = source.NewResult(bits);
    try {
        TColorHistogram histogram(source);
        const std::vector<TRGBQuad> palette =
            ChooseQualityPalette(histogram.Entries(), 1 << bits, context.Step);
        histogram.TakeIndices();
        // Pooled colours: the cell's colour is a good first guess, but each pixel still
        // takes its own nearest colour.
        std::optional<TNearestColor> nearest;
        if (!histogram.Exact()) {
            std::vector<TPaletteColor> colors;
            for (const TRGBQuad& q : palette)
                colors.push_back({double(q.rgbRed), double(q.rgbGreen), double(q.rgbBlue)});
            nearest.emplace(colors);
        }
        std::array<bool, 256> used{};
        auto indexOf = [&](const uint8_t* p) {
            const uint8_t guess = histogram.IndexOf(p);
            const uint8_t index =
                nearest ? static_cast<uint8_t>(nearest->Find(p[2], p[1], p[0], guess)) : guess;
            used[index] = true;
            return index;
        };
        // Runs of one colour, the rule in screenshots, take the index of their first pixel.
        PackIndices(result, bits, [&](int32_t y) {
            return [row = source.Row(y), &indexOf, last = uint32_t{0xFFFFFFFF},
                    index = uint8_t{0}](int32_t x) mutable {
                const uint8_t* p = row + ptrdiff_t{3} * x;
                if (TColorHistogram::Packed(p) != last)
                    last = TColorHistogram::Packed(p), index = indexOf(p);
                return index;
            };
        });
        result.Colors = {};
        result.Header.biClrUsed = static_cast<uint32_t>(palette.size());
        for (size_t i = 0; i < palette.size(); ++i) result.Colors[i] = palette[i];
        // A pooled colour's pixels surround the mean that chose its palette entry, so they
        // nearly always use it; nearly is not always.
        if (std::count(used.begin(), used.end(), true) < std::ssize(palette))
            DropUnusedColors(result);
    } catch (const std::bad_alloc&) {
        throw EOutOfMemory("Out of memory");
    }
    return result;
}

}  // namespace

TDIBRecord ConvertTrueColorTo8BitRGBQuality(const TTrueColorRows& source,
                                            const TConvertContext& context) {
    return reduceQuality(source, 8, context, "ConvertTrueColorTo8BitRGBQuality: Invalid Bitcount");
}

TDIBRecord ConvertTrueColorTo4BitRGBQuality(const TTrueColorRows& source,
                                            const TConvertContext& context) {
    return reduceQuality(source, 4, context, "ConvertTrueColorTo4BitRGBQuality: Invalid Bitcount");
}

TDIBRecord ConvertTrueColorTo8BitRGBQuality(const TDIBRecord& source,
                                            const TConvertContext& context) {
    return ConvertTrueColorTo8BitRGBQuality(TTrueColorRows(source), context);
}

TDIBRecord ConvertTrueColorTo4BitRGBQuality(const TDIBRecord& source,
                                            const TConvertContext& context) {
    return ConvertTrueColorTo4BitRGBQuality(TTrueColorRows(source), context);
}

}  // namespace glimmo
