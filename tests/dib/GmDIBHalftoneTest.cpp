// Error diffusion to black and white and to the halftone palette, and plain 1-bit.
#include <gtest/gtest.h>

#include "DIBFixtures.h"

namespace glimmo::test {
namespace {

int whiteCount(const TGmDIB& dib) {
    int n = 0;
    for (int y = 0; y < dib.Height(); ++y)
        for (int x = 0; x < dib.Width(); ++x) n += IndexAt(dib, x, y);
    return n;
}

TEST(GmDIBHalftone, WhiteAndBlackStayPure) {
    for (uint8_t v : {0, 255}) {
        TGmDIB dib;
        FillTrueColor(dib, 13, 4, [&](int, int) { return Rgb{v, v, v}; });
        dib.SetPixelFormat(dibHalfToneBW);
        EXPECT_EQ(whiteCount(dib), v ? 13 * 4 : 0);
        EXPECT_EQ(dib.InternalDIB().Record.Header.biClrUsed, 2u);
    }
}

TEST(GmDIBHalftone, GreySequenceAndSerpentineRows) {
    TGmDIB grey;
    FillTrueColor(grey, 7, 6, [](int, int) { return Rgb{128, 128, 128}; });
    grey.SetPixelFormat(dibHalfToneBW);
    // The bottom row is stored first and scanned left to right: white (sum 384), then
    // black (adjusted 128 - 12 * 127 / 32 = 81).
    EXPECT_EQ(IndexAt(grey, 0, 5), 1);
    EXPECT_EQ(IndexAt(grey, 1, 5), 0);
    EXPECT_NEAR(whiteCount(grey), 21, 3);

    // Second stored row on an error-free first row: the scan starts at the right.
    TGmDIB rows;
    FillTrueColor(rows, 7, 2, [](int, int y) {
        return y == 1 ? Rgb{0, 0, 0} : Rgb{128, 128, 128};
    });
    rows.SetPixelFormat(dibHalfToneBW);
    EXPECT_EQ(IndexAt(rows, 6, 0), 1);
    EXPECT_EQ(IndexAt(rows, 5, 0), 0);
    EXPECT_EQ(IndexAt(rows, 0, 0), 1 - IndexAt(rows, 1, 0));
}

TEST(GmDIBHalftone, PaletteSourcesAreDitheredThroughTheirColours) {
    auto pixel = [](int x, int y) { return Rgb{uint8_t(x * 30), uint8_t(y * 50), 90}; };
    TGmDIB direct, indexed;
    FillTrueColor(direct, 8, 5, pixel);
    FillTrueColor(indexed, 8, 5, pixel);
    indexed.ReductionMode = rmHigh;
    indexed.SetPixelFormat(dib8Bit);  // 40 colours: exact
    direct.SetPixelFormat(dibHalfToneBW);
    indexed.SetPixelFormat(dibHalfToneBW);
    EXPECT_EQ(SaveBytes(direct), SaveBytes(indexed));
}

TEST(GmDIBHalftone, ResultKeepsResolutionAndRowOrder) {
    for (int format : {dibHalfToneBW, dibHalfTone}) {
        TGmDIB dib;
        FillTrueColor(dib, 6, -5, FPixel);
        dib.SetXPelsPerMeter(2834);
        dib.SetPixelFormat(format);
        EXPECT_EQ(dib.InternalDIB().Record.Header.biHeight, -5);
        EXPECT_EQ(dib.XPelsPerMeter(), 2834);
    }
}

TEST(GmDIBHalftone, CubeColoursRoundTripExactly) {
    const int red[] = {0, 51, 102, 153, 204, 255}, green[] = {0, 43, 85, 128, 171, 214, 255},
              blue[] = {0, 64, 128, 192, 255};
    auto cube = [&](int x, int y) {
        const int i = (y * 15 + x) % 210;
        return Rgb{uint8_t(red[i / 35]), uint8_t(green[i / 5 % 7]), uint8_t(blue[i % 5])};
    };
    TGmDIB dib;
    FillTrueColor(dib, 15, 14, cube);
    dib.SetPixelFormat(dibHalfTone);
    EXPECT_EQ(dib.PixelFormat(), dib8Bit);
    EXPECT_EQ(dib.InternalDIB().Record.Header.biClrUsed, 215u);
    for (int y = 0; y < 14; ++y)
        for (int x = 0; x < 15; ++x) {
            EXPECT_EQ(IndexAt(dib, x, y), (y * 15 + x) % 210);
            EXPECT_EQ(ColorAt(dib, x, y), cube(x, y));
        }
    EXPECT_EQ(dib.InternalDIB().Record.Colors[213], (TRGBQuad{192, 192, 192, 0}));
}

TEST(GmDIBHalftone, PlainOneBitKeepsOnlyTheKeyColour) {
    auto pixel = [](int x, int) {
        return x == 0 ? Rgb{255, 255, 255} : x == 1 ? Rgb{254, 255, 255} : Rgb{255, 0, 0};
    };
    struct Case {
        TColor white;
        int expected[3];
    } cases[] = {{clWhite, {1, 0, 0}}, {clRed, {0, 0, 1}}};
    for (const Case& c : cases) {
        for (int via : {dib24Bit, dib8Bit, dib4Bit}) {
            TGmDIB dib;
            FillTrueColor(dib, 3, 1, pixel);
            dib.ReductionMode = rmHigh;  // keeps the three colours apart
            dib.SetPixelFormat(via);
            dib.MonoWhiteColor = c.white;
            dib.SetPixelFormat(dib1Bit);
            for (int x = 0; x < 3; ++x) EXPECT_EQ(IndexAt(dib, x, 0), c.expected[x]) << via;
            EXPECT_EQ(ColorAt(dib, 0, 0),
                      (Rgb{uint8_t(c.expected[0] * 255), uint8_t(c.expected[0] * 255),
                           uint8_t(c.expected[0] * 255)}));
        }
    }
}

}  // namespace
}  // namespace glimmo::test
