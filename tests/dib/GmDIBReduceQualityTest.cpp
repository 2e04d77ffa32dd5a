// The quality reduction mode: exact palettes for few colours, a full palette and nearest
// mapping for many, and less error than the cell histogram.
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "DIBFixtures.h"
#include "dib/GmDIBQualityPalette.h"

namespace glimmo::test {
namespace {

// Squared RGB distance, without the square root, which is enough for comparing which entry is
// nearer.
int distance(const Rgb& a, const TRGBQuad& b) {
    const int r = a.r - b.rgbRed, g = a.g - b.rgbGreen, bl = a.b - b.rgbBlue;
    return r * r + g * g + bl * bl;
}

// Scatters colours over the cube from the coordinates alone, so every call with the same x and y
// gives the same colour; the unsigned multiplies wrap, and the low three bytes become red, green
// and blue.
Rgb hashed(int x, int y) {
    uint32_t v = static_cast<uint32_t>(x * 7919 + y * 104729) * 2654435761u;
    v ^= v >> 15;
    v *= 2246822519u;
    v ^= v >> 13;
    return {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v >> 16)};
}

// Source takes a share of the 24-bit picture before the reduction, so copy on write leaves it
// holding the unreduced pixels to compare with.
void reduce(TGmDIB& dib, int width, int height, int format, TGmDIBReductionMode mode,
            const std::function<Rgb(int, int)>& pixel, TGmDIB* source = nullptr) {
    FillTrueColor(dib, width, height, pixel);
    if (source) source->Assign(&dib);
    dib.ReductionMode = mode;
    dib.SetPixelFormat(format);
}

TEST(GmDIBReduceQuality, FewColoursKeepTheirExactValues) {
    // Neighbouring colours differ only in their low bits, which the cell histogram merges.
    struct Case {
        int format, colors;
    } cases[] = {{dib8Bit, 200}, {dib8Bit, 256}, {dib4Bit, 16}};
    for (const Case& c : cases) {
        auto pixel = [&](int x, int y) {
            // k runs over every value below c.colors, since x + 23 * y covers 0 to 390. Each k has
            // its own colour: k = 15 gives (100 + 1, 40 + 2, 200) = (101, 42, 200).
            const int k = (x + y * 23) % c.colors;
            return Rgb{static_cast<uint8_t>(100 + k % 7), static_cast<uint8_t>(40 + k / 7),
                       static_cast<uint8_t>(k & 1 ? 200 : 201)};
        };
        TGmDIB dib;
        reduce(dib, 23, 17, c.format, rmQuality, pixel);
        // One entry per distinct colour, and each pixel reads back its exact colour.
        EXPECT_EQ(dib.InternalDIB().Record.Header.biClrUsed, uint32_t(c.colors));
        for (int y = 0; y < 17; ++y)
            for (int x = 0; x < 23; ++x)
                ASSERT_EQ(ColorAt(dib, x, y), pixel(x, y)) << x << "," << y;
    }
}

TEST(GmDIBReduceQuality, ManyColoursUseEveryEntryAndMapToTheNearest) {
    // 41 x 29 pixels of scattered colours; 700 x 400 has more colours than are counted
    // exactly, so it takes the pooled path.
    struct Case {
        int width, height, format, colors;
    } cases[] = {{41, 29, dib8Bit, 256}, {41, 29, dib4Bit, 16}, {700, 400, dib8Bit, 256}};
    for (const Case& c : cases) {
        TGmDIB dib;
        reduce(dib, c.width, c.height, c.format, rmQuality, hashed);
        const TDIBRecord& r = dib.InternalDIB().Record;
        ASSERT_EQ(r.Header.biClrUsed, uint32_t(c.colors));
        std::set<int> used;
        for (int y = 0; y < c.height; ++y)
            for (int x = 0; x < c.width; ++x) used.insert(IndexAt(dib, x, y));
        // Every palette entry is used by at least one pixel.
        EXPECT_EQ(used.size(), size_t(c.colors)) << c.width;
        for (int y = 0; y < c.height; ++y)
            for (int x = 0; x < c.width; ++x) {
                const Rgb p = hashed(x, y);
                const int mine = distance(p, r.Colors[IndexAt(dib, x, y)]);
                // Each pixel's entry is at least as near as any other entry; ties pass.
                for (int i = 0; i < c.colors; ++i) ASSERT_LE(mine, distance(p, r.Colors[i]));
            }
    }
}

// Peak signal to noise in decibels over all three channels: 255 squared per sample, times 3 *
// width * height samples, over the summed squared error. Higher means less error.
double psnr(TGmDIB& source, TGmDIB& result, int width, int height) {
    double squared = 0;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const Rgb a = ColorAt(source, x, y), b = ColorAt(result, x, y);
            squared += distance(a, TRGBQuad{b.b, b.g, b.r, 0});
        }
    return 10 * std::log10(255.0 * 255.0 * 3 * width * height / squared);
}

TEST(GmDIBReduceQuality, GradientAndTextLoseLessThanTheCellHistogram) {
    // A title-bar gradient, a pale pane and strokes of three text colours.
    auto pixel = [](int x, int y) {
        if (y < 12)
            return Rgb{static_cast<uint8_t>(10 + x * 3), static_cast<uint8_t>(60 + x),
                       static_cast<uint8_t>(200 - x)};
        if ((x / 2 + y) % 9 == 0) return Rgb{20, 20, 20};
        if ((x + y / 3) % 13 == 0) return Rgb{200, 30, 40};
        if ((x * y) % 17 == 1) return Rgb{30, 90, 210};
        return Rgb{static_cast<uint8_t>(236 + y % 3), 238, static_cast<uint8_t>(240 + x % 5)};
    };
    for (int format : {dib8Bit, dib4Bit}) {
        TGmDIB source, quality, low;
        reduce(quality, 63, 40, format, rmQuality, pixel, &source);
        reduce(low, 63, 40, format, rmLow, pixel);
        // The quality mode must beat the low mode by more than 1 dB.
        EXPECT_GT(psnr(source, quality, 63, 40), psnr(source, low, 63, 40) + 1) << format;
    }
}

TEST(GmDIBReduceQuality, ColoursBeyondTheExactTableAreCountedOnceInCells) {
    // The exact count fills up near row 110: the rest of that row and the rows below go to
    // the cells, and the last 40 rows repeat colours that the exact table had counted.
    TGmDIB dib;
    // y % 120 makes rows 120 to 159 repeat rows 0 to 39, so colours seen earlier come back.
    FillTrueColor(dib, 601, 160, [](int x, int y) { return hashed(x, y % 120); });
    const TDIBRecord& record = dib.InternalDIB().Record;
    const TColorHistogram histogram(record);
    ASSERT_FALSE(histogram.Exact());
    double weight = 0, sums[3] = {}, expected[3] = {};
    for (const TColorEntry& e : histogram.Entries()) {
        weight += e.Weight;
        sums[0] += e.Weight * e.Red, sums[1] += e.Weight * e.Green, sums[2] += e.Weight * e.Blue;
    }
    for (int y = 0; y < 160; ++y)
        for (int x = 0; x < 601; ++x) {
            const Rgb c = ColorAt(dib, x, y);
            expected[0] += c.r, expected[1] += c.g, expected[2] += c.b;
        }
    // The weights add up to the 96160 pixels, so each pixel is counted exactly once, whether in
    // the exact table or in a cell.
    EXPECT_EQ(weight, 601.0 * 160);
    for (int channel = 0; channel < 3; ++channel)
        EXPECT_NEAR(sums[channel], expected[channel], 1e-6 * expected[channel]) << channel;
}

TEST(GmDIBReduceQuality, NearestColourSearchMatchesTheFullSearch) {
    // Most colours in one tight cluster, so that a far guess's 32 closest neighbours do
    // not reach the answer and the search must go on past them.
    std::vector<TPaletteColor> palette;
    for (int i = 0; i < 60; ++i) {
        // Sixty entries fill the cube from 100 to 103 on each channel, except the top layer of
        // blue, which stops at 14 of its 16.
        const int red = i % 4, green = (i / 4) % 4, blue = i / 16;
        palette.push_back({100.0 + red, 100.0 + green, 100.0 + blue});
    }
    for (int i = 0; i < 20; ++i)
        palette.push_back(
            {double(hashed(i, 7).r), double(hashed(i, 9).g), double(hashed(i, 11).b)});
    const TNearestColor nearest(palette);
    auto squared = [&](int index, const Rgb& c) {
        const TPaletteColor& p = palette[size_t(index)];
        return (p.Red - c.r) * (p.Red - c.r) + (p.Green - c.g) * (p.Green - c.g) +
               (p.Blue - c.b) * (p.Blue - c.b);
    };
    for (int query = 0; query < 3000; ++query) {
        // Odd queries scatter over the cube; even ones sit near the cluster, red 98 to 106 with
        // green 103 and blue 101.
        const Rgb c = query % 2 ? hashed(query, 1) : Rgb{uint8_t(98 + query % 9), 103, 101};
        // The guess cycles through every entry, far ones included.
        const int guess = query % int(palette.size());
        const int found = nearest.Find(c.r, c.g, c.b, guess);
        double best = squared(0, c);
        for (int i = 1; i < int(palette.size()); ++i) best = std::min(best, squared(i, c));
        // Distances are compared, not indices, since a tie may land on another entry.
        ASSERT_EQ(squared(found, c), best) << "query " << query << " guess " << guess;
    }
}

TEST(GmDIBReduceQuality, UnusedEntriesAreDroppedAndPixelsKeepTheirColours) {
    for (int bits : {8, 4}) {
        TGmDIB dib;
        dib.SetBitCount(bits);
        dib.SetWidth(5);
        dib.SetHeight(3);
        dib.UniqueDIB();
        TDIBRecord& record = dib.InternalDIB().Record;
        // Six entries, but the pixels use only entries 1, 4 and 5, so three of them are unused.
        record.Header.biClrUsed = 6;
        for (int i = 0; i < 6; ++i)
            record.Colors[i] = {static_cast<uint8_t>(40 * i), static_cast<uint8_t>(i), 7, 0};
        const uint8_t uses[] = {1, 4, 5};
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 5; ++x) {
                if (bits == 8)
                    record.Row(y)[x] = uses[(x + y) % 3];
                else
                    SetNibble(record.Row(y), x, uses[(x + y) % 3]);
            }
        std::vector<Rgb> before;
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 5; ++x) before.push_back(ColorAt(dib, x, y));
        // After dropping the unused entries the table holds three, and the indices are rewritten
        // so that every pixel keeps the colour it had.
        DropUnusedColors(record);
        EXPECT_EQ(record.Header.biClrUsed, 3u) << bits;
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 5; ++x) EXPECT_EQ(ColorAt(dib, x, y), before[size_t(y * 5 + x)]);
    }
}

TEST(GmDIBReduceQuality, ReportsOneStepPerPaletteEntry) {
    for (auto [format, colors] : {std::pair{dib8Bit, 256}, std::pair{dib4Bit, 16}}) {
        for (int width : {2, 41}) {  // two colours, then many
            int starting = 0, running = 0, ending = 0;
            TGmDIB dib;
            FillTrueColor(dib, width, 29, hashed);
            dib.ReductionMode = rmQuality;
            dib.OnProgress = [&](TGraphic*, TProgressStage stage, uint8_t, bool, const TRect&,
                                 const std::string&) {
                starting += stage == psStarting, running += stage == psRunning;
                ending += stage == psEnding;
            };
            dib.SetPixelFormat(format);
            EXPECT_EQ(starting, 1);
            // Each conversion gives one start, one end and one running step fewer than the
            // format's palette size, whether the picture is 2 or 41 pixels wide.
            EXPECT_EQ(running, colors - 1);
            EXPECT_EQ(ending, 1);
        }
    }
}

}  // namespace
}  // namespace glimmo::test
