// Error diffusion to black and white and to the halftone palette, and plain 1-bit.
#include <gtest/gtest.h>

#include <cstdlib>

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

// A picture with smooth gradients, noise, mid-grey with small noise and saturated blocks
// side by side, so that errors of both signs and of every size go through the scan.
uint32_t mix(int x, int y) {
    uint32_t h = static_cast<uint32_t>(x) * 73856093u ^ static_cast<uint32_t>(y) * 19349663u;
    h ^= h >> 15;
    h *= 2654435761u;
    return h ^ (h >> 13);
}

Rgb variedPixel(int x, int y, int width, int height) {
    const uint32_t n = mix(x, y);
    switch (x * 4 / width) {
        case 0:
            return {uint8_t(x * 255 / width), uint8_t(y * 255 / height), uint8_t(x + y)};
        case 1:
            return {uint8_t(n), uint8_t(n >> 8), uint8_t(n >> 16)};
        case 2:
            return {uint8_t(120 + (x - y) % 16 + n % 9), uint8_t(128 + n % 5), uint8_t(100 + y)};
        default:
            return (x / 5 + y / 3) % 2 ? Rgb{255, 0, 255} : Rgb{0, 255, 0};
    }
}

// An indexed picture of Bits bits: a colour table of gradients and noise, and indices
// that run across it with some noise.
void fillIndexed(TGmDIB& dib, int bits, int width, int height) {
    dib.SetBitCount(bits);
    dib.SetWidth(width);
    dib.SetHeight(height);
    dib.UniqueDIB();
    TDIBRecord& record = dib.InternalDIB().Record;
    const int colors = 1 << bits, perByte = 8 / bits;
    record.Header.biClrUsed = static_cast<uint32_t>(colors);
    for (int i = 0; i < colors; ++i) {
        const Rgb c = variedPixel(i % 64, i / 64, 64, 4);
        record.Colors[i] = {c.b, c.g, c.r, 0};
    }
    for (int y = 0; y < record.Height(); ++y) {
        uint8_t* row = record.Row(y);
        for (int x = 0; x < width; ++x) {
            const int index = (x / 2 + 3 * y + static_cast<int>(mix(x, y) % 5)) & (colors - 1);
            const int shift = 8 - bits * (x % perByte + 1);
            uint8_t& byte = row[x / perByte];
            byte = static_cast<uint8_t>((byte & ~((colors - 1) << shift)) | (index << shift));
        }
    }
}

// FNV-1a of the stored rows, row padding included.
uint64_t rowsHash(const TGmDIB& dib) {
    const TDIBRecord& record = dib.InternalDIB().Record;
    uint64_t hash = 14695981039346656037ull;
    for (int y = 0; y < record.Height(); ++y) {
        const uint8_t* row = record.Row(y);
        for (uint64_t i = 0; i < record.Stride(); ++i) hash = (hash ^ row[i]) * 1099511628211ull;
    }
    return hash;
}

// The exact output of both conversions, pinned, for every source bit count, both row
// orders and widths that do and do not fill the last byte of a 1-bit row.
TEST(GmDIBHalftone, OutputOfVariedPicturesIsPinned) {
    struct Case {
        int bits, width, height;
        uint64_t bw, color;
    } cases[] = {
        {24, 301, 37, 0xf883893df6737dc9, 0x74b39259ec3adee9},
        {24, 64, -9, 0x552bbd4cf1a2b938, 0xceb355dcf0cb95d5},
        {24, 3, 5, 0xb7da4590e50d92b5, 0xc56c0086c596025b},
        {8, 203, 21, 0x8171e25d0ca60896, 0x08e71822c88a9845},
        {4, 77, -10, 0x167be990f3a19dad, 0x0bdf1855e2c2b6ef},
        {1, 45, 7, 0x8ac123d6f7dce585, 0x51795983e22e1d65},
    };
    for (const Case& c : cases) {
        for (int format : {dibHalfToneBW, dibHalfTone}) {
            TGmDIB dib;
            if (c.bits == 24)
                FillTrueColor(dib, c.width, c.height, [&](int x, int y) {
                    return variedPixel(x, y, c.width, std::abs(c.height));
                });
            else
                fillIndexed(dib, c.bits, c.width, c.height);
            dib.SetPixelFormat(format);
            EXPECT_EQ(rowsHash(dib), format == dibHalfToneBW ? c.bw : c.color)
                << c.bits << " bits, " << c.width << " x " << c.height << ", format " << format
                << std::hex << ": 0x" << rowsHash(dib);
        }
    }
}

}  // namespace
}  // namespace glimmo::test
