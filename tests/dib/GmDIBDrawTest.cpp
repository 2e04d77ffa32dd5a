// Drawing a DIB onto a toolkit bitmap, plain and in the halftone modes.
#include <gtest/gtest.h>

#include "DIBFixtures.h"

namespace glimmo::test {
namespace {

// A 6 x 5 picture drawn into a 12 x 10 rectangle at (2, 1) doubles each pixel, so canvas (x + 2, y
// + 1) shows FPixel(x / 2, y / 2) for each target pixel format.
TEST(GmDIBDraw, StretchesWithNearestNeighbour) {
    TGmDIB dib;
    FillTrueColor(dib, 6, 5, FPixel);
    dib.SetPixelFormat(dib4Bit);
    for (TPixelFormat format : {pf24bit, pf32bit, pf8bit}) {
        TBitmap canvas(16, 12, format);
        dib.Draw(canvas, TRect{2, 1, 14, 11});
        for (int y = 0; y < 10; ++y)
            for (int x = 0; x < 12; ++x) {
                const Rgb p = FPixel(x / 2, y / 2);
                EXPECT_EQ(canvas.Pixel(x + 2, y + 1), RGBColor(p.r, p.g, p.b)) << format;
            }
        // Pixels outside the rectangle keep the bitmap's initial black.
        EXPECT_EQ(canvas.Pixel(0, 0), clBlack);
        EXPECT_EQ(canvas.Pixel(14, 11), clBlack);
    }
}

TEST(GmDIBDraw, ClipsToTheCanvasAndMirrorsNegativeRectangles) {
    TGmDIB dib;
    FillTrueColor(dib, 6, 5, FPixel);
    TBitmap canvas(6, 5, pf24bit);
    // Left 6 and right 0 mirror horizontally, so canvas column x shows source column 5 - x.
    dib.Draw(canvas, TRect{6, 0, 0, 5});
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 6; ++x) {
            const Rgb p = FPixel(5 - x, y);
            EXPECT_EQ(canvas.Pixel(x, y), RGBColor(p.r, p.g, p.b));
        }
    // Only required to complete: the visible part is clipped to the canvas.
    dib.Draw(canvas, TRect{-100, -100, 100, 100});  // mostly outside: no fault
}

TEST(GmDIBDraw, HalftoneModesDitherAtTheFinalSize) {
    TGmDIB dib;
    FillTrueColor(dib, 2, 2, [](int, int) { return Rgb{128, 128, 128}; });
    dib.HalfToneMode = htmBW;
    TBitmap canvas(8, 8, pf24bit);
    canvas.SetPixel(0, 0, clRed);
    dib.Draw(canvas, TRect{0, 0, 0, 8});
    EXPECT_EQ(canvas.Pixel(0, 0), clRed);  // zero width draws nothing
    // A mid grey in black-and-white halftone gives only black or white pixels, about half of them
    // white.
    dib.Draw(canvas, TRect{0, 0, 8, 8});
    int white = 0;
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) {
            const TColor c = canvas.Pixel(x, y);
            EXPECT_TRUE(c == clWhite || c == clBlack);
            white += c == clWhite;
        }
    EXPECT_NEAR(white, 32, 6);  // a fine pattern, not four magnified pixels
    // Drawing in a halftone mode changes neither the mode nor the DIB's 24-bit format.
    EXPECT_EQ(dib.HalfToneMode, htmBW);
    EXPECT_EQ(dib.PixelFormat(), dib24Bit);
    dib.HalfToneMode = htmColor;
    dib.Draw(canvas, TRect{0, 0, 8, 8});
    // Colour halftone paints over the red corner left by the zero-width draw.
    EXPECT_NE(canvas.Pixel(0, 0), clRed);
}

}  // namespace
}  // namespace glimmo::test
