// Every kind of file the writer makes passes pngcheck and decodes in Qt's PNG reader to
// the source pixels.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdlib>

#include "png/SFunc.h"
#include "support/PngTestSupport.h"

namespace glimmo::test {
namespace {

// The weights add up to 256, so dividing by 256 keeps the result in 0 to 255. White gives 255 *
// 256 / 256 = 255.
int luminance(TColor c) {
    return (GetRValue(c) * 77 + GetGValue(c) * 150 + GetBValue(c) * 29) / 256;
}

// The 8-bit colour the writer widens a 5- or 6-bit field to.
int widen(int value, int bits) {
    // Copies the top bits into the low bits so the full range is kept. 5-bit 31 gives 248 + 7 =
    // 255, 6-bit 63 gives 252 + 3 = 255, and 0 stays 0.
    return bits == 5 ? value * 8 + value / 4 : value * 4 + value / 16;
}

// 15- and 16-bit pixels are read as the raw little-endian word from the scan line and widened
// here, so the expected colour follows the writer's widening rule. 15-bit is 5-5-5 with red from
// bit 10; 16-bit is 5-6-5 with red from bit 11.
TColor sourceColor(const TBitmap& bitmap, int x, int y) {
    const TPixelFormat format = bitmap.PixelFormat();
    if (format != pf15bit && format != pf16bit) return bitmap.Pixel(x, y);
    const uint8_t* p = bitmap.ScanLine(y) + ptrdiff_t{2} * x;
    const int w = p[0] | (p[1] << 8);
    if (format == pf15bit)
        return RGBColor(widen((w >> 10) & 31, 5), widen((w >> 5) & 31, 5), widen(w & 31, 5));
    return RGBColor(widen((w >> 11) & 31, 5), widen((w >> 5) & 63, 6), widen(w & 31, 5));
}

// The gray level Qt should show for pixel (X, Y) of a gray-written bitmap.
int expectedGray(const TBitmap& bitmap, int x, int y) {
    const TPixelFormat format = bitmap.PixelFormat();
    // A 4-bit source is expected as 4-bit grey scaled back to 8 bits. Luminance 200 gives 200 / 16
    // = 12, and 12 * 17 = 204.
    if (format == pf4bit) return luminance(bitmap.Pixel(x, y)) / 16 * 17;
    if (format != pf1bit) return luminance(sourceColor(bitmap, x, y));
    // A 1-bit pixel's index is taken from the most significant bit first. If palette entry 0 is
    // brighter than entry 1, the bit is flipped, so the expected grey is 0 or 255 by brightness
    // rather than by index.
    const HPALETTE palette = bitmap.Palette();
    const bool inverted =
        luminance(PaletteIndexToColor(palette, 0)) > luminance(PaletteIndexToColor(palette, 1));
    const int index = (bitmap.ScanLine(y)[x / 8] >> (7 - x % 8)) & 1;
    return (index ^ (inverted ? 1 : 0)) * 255;
}

uint32_t expectedPixel(const TBitmap& bitmap, int x, int y, bool gray) {
    // A grey level is expected in all three channels alike. Level 0x80 gives 0x808080.
    if (gray) return uint32_t(expectedGray(bitmap, x, y)) * 0x010101u;
    const TColor c = sourceColor(bitmap, x, y);
    return (uint32_t{GetRValue(c)} << 16) | (GetGValue(c) << 8) | GetBValue(c);
}

struct Variant {
    TPixelFormat format;
    bool gray, masked;
    int interlaced, level;
};

// 7 formats x 2 grey settings x 2 mask settings x 2 interlace settings x 4 levels = 224 variants.
std::vector<Variant> allVariants() {
    std::vector<Variant> variants;
    for (TPixelFormat format : {pf1bit, pf4bit, pf8bit, pf15bit, pf16bit, pf24bit, pf32bit})
        for (bool gray : {false, true})
            for (bool masked : {false, true})
                for (int interlaced : {0, 1})
                    for (int level : {0, -1, 1, 9})
                        variants.push_back({format, gray, masked, interlaced, level});
    return variants;
}

TEST(PngInterop, EveryWriterOutputPassesPngcheckAndReadsBackInQt) {
    // pngcheck is an external program. Without it the whole test is skipped instead of failing.
    if (!HavePngCheck()) GTEST_SKIP() << "pngcheck is not installed";
    for (const Variant& v : allVariants()) {
        SCOPED_TRACE(testing::Message()
                     << "format " << v.format << " gray " << v.gray << " mask " << v.masked
                     << " interlace " << v.interlaced << " level " << v.level);
        TBitmap bitmap = MakeGradientBitmap(v.format, 19, 11);
        // An 8-bit mask whose values step by 13 across and 5 down, wrapping at 256, so many alpha
        // levels appear.
        TBitmap mask(19, 11, pf8bit);
        for (int y = 0; y < 11; ++y)
            for (int x = 0; x < 19; ++x) mask.ScanLine(y)[x] = static_cast<uint8_t>(x * 13 + y * 5);
        const auto png = Encode(bitmap, [&](TGmPNGWriteStream& w) {
            w.GrayScale = v.gray;
            w.MaskBitmap = v.masked ? &mask : nullptr;
            w.Interlaced = v.interlaced;
            w.CompressionLevel = v.level;
            w.BackgroundColor = RGBColor(200, 30, 40);
            // The transparent colour is taken from pixel (3,2), so at least that pixel must match
            // it.
            w.TransparentColor = bitmap.Pixel(3, 2);
            w.PhysUnit = 2;
            w.PhysX = w.PhysY = 96;
            // Level 1 gets a three-byte-per-character UTF-8 comment that Latin-1 cannot hold.
            // Every other variant gets a comment that Latin-1 can hold.
            w.CommentText = v.level == 1 ? "\xE6\x97\xA5\xE6\x9C\xAC" : "caf\xC3\xA9 line";
            w.Gamma = 0.45455;
            w.FilterMode = v.level == 9 ? TPngFilterMode::Adaptive : TPngFilterMode::None;
        });
        ASSERT_EQ(PngCheckFailure(png), "");
        const QtPicture qt = DecodeWithQt(png);
        ASSERT_EQ(qt.width, 19);
        ASSERT_EQ(qt.height, 11);
        // The mask becomes an alpha channel only when the written depth is at least 8 bits for
        // grey or 15 bits for colour. For example, a masked pf4bit picture gets no alpha and falls
        // back to tRNS keying.
        const bool alpha = v.masked && PixelFormatToBits(v.format) >= (v.gray ? 8 : 15);
        int keyed = 0;
        for (int y = 0; y < 11; ++y)
            for (int x = 0; x < 19; ++x) {
                const uint32_t pixel = qt.argb[y * 19 + x];
                if (alpha) {
                    // Qt's alpha is 255 minus the mask value, so a mask of 0 is opaque and 255 is
                    // fully transparent.
                    ASSERT_EQ(pixel >> 24, 255u - mask.ScanLine(y)[x]) << x << "," << y;
                }
                const uint32_t expected = expectedPixel(bitmap, x, y, v.gray);
                if (!alpha && (pixel >> 24) == 0) {
                    // Made transparent by tRNS: only the transparent colour may be.
                    ASSERT_EQ(expected, expectedPixel(bitmap, 3, 2, v.gray)) << x << "," << y;
                    ++keyed;
                }
                // A fully transparent pixel's colour is not compared, since its colour is not part
                // of what is checked.
                if ((pixel >> 24) == 0) continue;
                ASSERT_EQ(pixel & 0xFFFFFF, expected) << x << "," << y;
            }
        // Without alpha, tRNS must key at least one pixel, such as (3,2). With alpha, no pixel may
        // be reported as keyed.
        EXPECT_EQ(keyed > 0, !alpha);
    }
}

// Pictures large enough to be compressed in bands on several cores, by every coder: one
// zlib stream that pngcheck accepts and Qt decodes to the source pixels.
TEST(PngInterop, PicturesCompressedInBandsReadBackInQt) {
    if (!HavePngCheck()) GTEST_SKIP() << "pngcheck is not installed";
    // Photo-like: gradients under grain, with a flat window-like block that runs and
    // repeats, about 2 MB of rows.
    TBitmap photo(900, 700, pf32bit);
    // A linear congruential generator. grain >> 29 keeps its top three bits, so the noise runs
    // from 0 to 7. That keeps every channel below 256: at most (899 + 699) / 7 + 7 = 235.
    uint32_t grain = 1;
    for (int y = 0; y < photo.Height(); ++y)
        for (int x = 0; x < photo.Width(); ++x) {
            grain = grain * 1103515245u + 12345u;
            const int noise = static_cast<int>(grain >> 29);
            // A 399x299 block whose blue channel alternates between 40 and 240 in 7-by-13 cells.
            // It gives the runs and repeats described above.
            const bool window = x > 200 && x < 600 && y > 150 && y < 450;
            photo.SetPixel(x, y,
                           window ? RGBColor(240, 240, (x / 7 + y / 13) % 2 ? 40 : 240)
                                  : RGBColor((x + y) / 7 + noise, y / 3 + noise, 255 - x / 4));
        }
    for (const TPngFilterMode mode : {TPngFilterMode::None, TPngFilterMode::Smallest})
        for (const int interlaced : {0, 1}) {
            SCOPED_TRACE(testing::Message()
                         << "mode " << int(mode) << " interlaced " << interlaced);
            const auto png = Encode(photo, [&](TGmPNGWriteStream& w) {
                w.FilterMode = mode;
                w.Interlaced = interlaced;
            });
            ASSERT_EQ(PngCheckFailure(png), "");
            const QtPicture qt = DecodeWithQt(png);
            ASSERT_EQ(qt.width, photo.Width());
            // Only the low 24 bits are compared. The colour must equal the source exactly for both
            // filter modes and both interlace settings.
            for (int y = 0; y < photo.Height(); ++y)
                for (int x = 0; x < photo.Width(); ++x)
                    ASSERT_EQ(qt.argb[size_t(y) * photo.Width() + x] & 0xFFFFFF,
                              expectedPixel(photo, x, y, false))
                        << x << "," << y;
        }
}

}  // namespace
}  // namespace glimmo::test
