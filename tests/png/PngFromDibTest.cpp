// The save pipeline's path: a colour-reduced TGmDIB assigned to a TGmPNG and saved.
#include <gtest/gtest.h>

#include "dib/GmDIB.h"
#include "png/GmPNG.h"
#include "support/PngTestSupport.h"

namespace glimmo::test {
namespace {

// A 7x5 32-bit capture is reduced in a TGmDIB and assigned to a TGmPNG. The 8-bit reduction must
// give a pf8bit image saved as colour type 3 (palette). The 24-bit one must give pf24bit saved as
// type 2 (truecolour). In both cases Qt must decode the original capture colours, so the test
// expects the 8-bit reduction of this picture to keep every colour.
TEST(GmPNG, SavesAReducedDibAsPaletteOrTrueColour) {
    struct Case {
        TGmDIBPixelFormat format;
        TPixelFormat imageFormat;
        int colorType;
    } cases[] = {{dib8Bit, pf8bit, 3}, {dib24Bit, pf24bit, 2}};
    for (const Case& c : cases) {
        TBitmap capture = MakeFBitmap(pf32bit, 7, 5);
        TGmDIB dib;
        dib.Assign(&capture);
        dib.SetPixelFormat(c.format);
        TGmPNG png;
        png.Assign(&dib);
        EXPECT_EQ(png.Image->PixelFormat(), c.imageFormat);
        TMemoryStream stream;
        png.SaveToStream(stream);
        const auto bytes = StreamBytes(stream);
        // Offset 9 of IHDR data is the colour type.
        EXPECT_EQ(ParseChunks(bytes)[0].data[9], c.colorType);
        EXPECT_EQ(PngCheckFailure(bytes), "");
        const QtPicture qt = DecodeWithQt(bytes);
        ASSERT_EQ(qt.width, 7);
        for (int y = 0; y < 5; ++y)
            for (int x = 0; x < 7; ++x) {
                const TColor c32 = capture.Pixel(x, y);
                const uint32_t expected = 0xFF000000u | (uint32_t{GetRValue(c32)} << 16) |
                                          (GetGValue(c32) << 8) | GetBValue(c32);
                ASSERT_EQ(qt.argb[y * 7 + x], expected) << x << "," << y;
            }
    }
}

}  // namespace
}  // namespace glimmo::test
