// The writer's per-picture filter choice: flat UI pictures stay unfiltered, smooth
// photograph-like ones are filtered, the file is no larger than the better of the two
// fixed choices, and independent readers get the source pixels back.
#include <gtest/gtest.h>

#include "PngTestSupport.h"

namespace glimmo::test {
namespace {

constexpr int Width = 131, Height = 150;  // odd width; more rows than one sample band

TBitmap flatPicture() {
    TBitmap bitmap(Width, Height, pf24bit);
    for (int y = 0; y < Height; ++y)
        for (int x = 0; x < Width; ++x) {
            const bool text = (x / 3 + y) % 11 == 0 && y % 18 < 12 && x > 8;
            bitmap.SetPixel(x, y,
                            y < 20 ? RGBColor(40, 70, 160)
                                   : (text ? RGBColor(20, 20, 24) : RGBColor(240, 240, 240)));
        }
    return bitmap;
}

TBitmap smoothPicture() {
    TBitmap bitmap(Width, Height, pf24bit);
    for (int y = 0; y < Height; ++y)
        for (int x = 0; x < Width; ++x)
            bitmap.SetPixel(x, y,
                            RGBColor(static_cast<uint8_t>(x + y), static_cast<uint8_t>(2 * y),
                                     static_cast<uint8_t>(255 - x - (x * y) % 3)));
    return bitmap;
}

std::vector<uint8_t> encode(TBitmap& bitmap, int filterMode, int interlaced) {
    return Encode(bitmap, [&](TGmPNGWriteStream& w) {
        w.FilterMode = filterMode;
        w.Interlaced = interlaced;
    });
}

TEST(PngFilterChoice, PicksTheSmallerFilteringAndDecodesToTheSourcePixels) {
    struct Case {
        const char* name;
        TBitmap (*make)();
        bool filtered;
    } cases[] = {{"flat", flatPicture, false}, {"smooth", smoothPicture, true}};
    for (const Case& c : cases)
        for (int interlaced : {0, 1}) {
            SCOPED_TRACE(testing::Message() << c.name << " interlace " << interlaced);
            TBitmap bitmap = c.make();
            const auto png = encode(bitmap, TGmPNGWriteStream::SmallestFilterMode, interlaced);
            const size_t best = std::min(encode(bitmap, 0, interlaced).size(),
                                         encode(bitmap, 1, interlaced).size());
            EXPECT_LE(png.size(), best + best / 100);
            if (!interlaced) {
                const auto rows = InflateImageData(ParseChunks(png));
                ASSERT_EQ(rows.size(), size_t(Height) * (1 + 3 * Width));
                bool anyFilter = false;
                for (int y = 0; y < Height; ++y)
                    anyFilter |= rows[size_t(y) * (1 + 3 * Width)] != 0;
                EXPECT_EQ(anyFilter, c.filtered);
            }
            EXPECT_EQ(PngCheckFailure(png), "");
            const QtPicture qt = DecodeWithQt(png);
            ASSERT_EQ(qt.width, Width);
            ASSERT_EQ(qt.height, Height);
            for (int y = 0; y < Height; ++y)
                for (int x = 0; x < Width; ++x) {
                    const TColor s = bitmap.Pixel(x, y);
                    const uint32_t expected = 0xFF000000u | (uint32_t{GetRValue(s)} << 16) |
                                              (GetGValue(s) << 8) | GetBValue(s);
                    ASSERT_EQ(qt.argb[size_t(y) * Width + x], expected) << x << "," << y;
                }
        }
}

}  // namespace
}  // namespace glimmo::test
