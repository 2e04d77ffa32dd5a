// The pixel-format setter: the conversion graph, colour reductions and their progress.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "DIBFixtures.h"
#include "dib/GmDIBConvert.h"
#include "dib/GmDIBErrors.h"

namespace glimmo::test {
namespace {

// A fixed function of the coordinates that gives varied colours: the product wraps modulo 2^32 in
// unsigned arithmetic, and the shift-xor mixes high bits into the three low bytes used as red,
// green and blue.
Rgb noise(int x, int y) {
    uint32_t v = static_cast<uint32_t>(x * 7919 + y * 104729) * 2654435761u;
    v ^= v >> 13;
    return {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v >> 16)};
}

// Asking for the current format must fire neither OnChange nor OnProgress and must leave the saved
// bytes identical.
TEST(GmDIBConvert, SameFormatIsANoOp) {
    TGmDIB dib;
    FillTrueColor(dib, 6, 5, FPixel);
    const std::vector<uint8_t> before = SaveBytes(dib);
    int events = 0;
    dib.OnChange = [&](TGraphic*) { ++events; };
    dib.OnProgress = [&](TGraphic*, TProgressStage, uint8_t, bool, const TRect&,
                         const std::string&) { ++events; };
    dib.SetPixelFormat(dib24Bit);
    EXPECT_EQ(events, 0);
    EXPECT_EQ(SaveBytes(dib), before);
}

// For both reduction modes and both targets, a one-colour picture gives a single entry; TRGBQuad
// holds blue, green, red, reserved, so {13, 77, 201, 0} is exactly (201, 77, 13).
TEST(GmDIBConvert, OneColourReducesToOneExactEntry) {
    for (auto mode : {rmLow, rmHigh}) {
        for (auto format : {dib8Bit, dib4Bit}) {
            TGmDIB dib;
            dib.ReductionMode = mode;
            FillTrueColor(dib, 7, 3, [](int, int) { return Rgb{201, 77, 13}; });
            dib.SetPixelFormat(format);
            const TDIBRecord& r = dib.InternalDIB().Record;
            EXPECT_EQ(r.Header.biClrUsed, 1u);
            EXPECT_EQ(r.Colors[0], (TRGBQuad{13, 77, 201, 0}));
            for (int x = 0; x < 7; ++x) EXPECT_EQ(IndexAt(dib, x, 1), 0);
        }
    }
}

TEST(GmDIBConvert, TwoColoursGiveTwoEntriesTheUpperFirst) {
    for (auto mode : {rmLow, rmHigh}) {
        for (auto format : {dib8Bit, dib4Bit}) {
            TGmDIB dib;
            dib.ReductionMode = mode;
            FillTrueColor(dib, 6, 5, FPixel);
            dib.SetPixelFormat(format);
            const TDIBRecord& r = dib.InternalDIB().Record;
            ASSERT_EQ(r.Header.biClrUsed, 2u);
            // Red has the larger weighted variance; red above the mean comes first.
            EXPECT_EQ(r.Colors[0], (TRGBQuad{0, 0, 255, 0}));
            EXPECT_EQ(r.Colors[1], (TRGBQuad{255, 0, 0, 0}));
            // With only two colours the reduction is exact: every pixel must come back as its
            // FPixel colour.
            for (int y = 0; y < 5; ++y)
                for (int x = 0; x < 6; ++x) EXPECT_EQ(ColorAt(dib, x, y), FPixel(x, y));
        }
    }
}

// source keeps the 24-bit pixels so each reduced index can be compared with the cell of its
// original colour.
TEST(GmDIBConvert, ManyCellsReduceToSixteenWithOneIndexPerCell) {
    TGmDIB dib;
    FillTrueColor(dib, 33, 17, noise);
    TGmDIB source;
    source.Assign(&dib);
    dib.SetPixelFormat(dib4Bit);
    EXPECT_LE(dib.InternalDIB().Record.Header.biClrUsed, 16u);
    std::map<uint32_t, int> cellIndex;
    for (int y = 0; y < 17; ++y)
        for (int x = 0; x < 33; ++x) {
            const Rgb c = ColorAt(source, x, y);
            // The cell key packs the top 5 bits of red, 6 of green and 5 of blue; for example
            // (201, 77, 13) gives (25 << 11) | (19 << 5) | 1 = 51809.
            const uint32_t cell = ((c.r >> 3) << 11) | ((c.g >> 2) << 5) | (c.b >> 3);
            // emplace keeps the first index seen for a cell, so every later pixel of that cell
            // must have the same index.
            const auto [it, fresh] = cellIndex.emplace(cell, IndexAt(dib, x, y));
            EXPECT_EQ(it->second, IndexAt(dib, x, y));
        }
}

TEST(GmDIBConvert, HighModeDividesSinglePixels) {
    // Two pixels in one 5-6-5 cell stay apart with rmHigh.
    TGmDIB dib;
    dib.ReductionMode = rmHigh;
    // Reds 0 and 7 both shift to 0 under >> 3, so the two pixels share one 5-6-5 cell.
    FillTrueColor(dib, 2, 1, [](int x, int) { return Rgb{static_cast<uint8_t>(x ? 7 : 0), 0, 0}; });
    dib.SetPixelFormat(dib8Bit);
    EXPECT_EQ(dib.InternalDIB().Record.Header.biClrUsed, 2u);
    EXPECT_EQ(ColorAt(dib, 0, 0), (Rgb{0, 0, 0}));
    EXPECT_EQ(ColorAt(dib, 1, 0), (Rgb{7, 0, 0}));
    TGmDIB low;
    FillTrueColor(low, 2, 1, [](int x, int) { return Rgb{static_cast<uint8_t>(x ? 7 : 0), 0, 0}; });
    low.SetPixelFormat(dib8Bit);
    EXPECT_EQ(low.InternalDIB().Record.Header.biClrUsed, 1u);
    // rmLow keeps one entry for the shared cell; the expected red 3 lies between the two source
    // reds 0 and 7.
    EXPECT_EQ(ColorAt(low, 0, 0), (Rgb{3, 0, 0}));
}

// Counts each progress stage, records the percent of every running step and keeps the last message
// seen.
struct ProgressLog {
    int starting = 0, running = 0, ending = 0;
    std::vector<int> percents;
    std::string message;
};

// Every event must report the whole picture as its rectangle; the handler captures log and dib by
// reference.
ProgressLog convertWithProgress(TGmDIB& dib, int format) {
    ProgressLog log;
    dib.OnProgress = [&](TGraphic*, TProgressStage stage, uint8_t percent, bool, const TRect& rect,
                         const std::string& message) {
        EXPECT_EQ(rect, (TRect{0, 0, dib.Width(), dib.Height()}));
        log.message = message;
        if (stage == psStarting) ++log.starting;
        if (stage == psEnding) ++log.ending;
        if (stage == psRunning) ++log.running, log.percents.push_back(percent);
    };
    dib.SetPixelFormat(format);
    return log;
}

// The expected percents fit 100 * step / (steps + 1) rounded down: with 15 steps, step 4 gives 400
// / 16 = 25 and step 15 gives 93; with 255 steps the last gives 25500 / 256 = 99.
TEST(GmDIBConvert, ReductionsReportOneStepPerLeaf) {
    struct Case {
        int from, to, running;
        const char* message;
        std::vector<int> first;
    } cases[] = {
        {dib24Bit, dib8Bit, 255, "PixelFormat 24Bit -> 8Bit", {0, 0, 1, 1, 1, 2}},
        {dib24Bit, dib4Bit, 15, "PixelFormat 24Bit -> 4Bit", {6, 12, 18, 25}},
        {dib8Bit, dib4Bit, 15, "PixelFormat 8Bit -> 4Bit", {6, 12, 18, 25}},
        {dib24Bit, dib1Bit, 0, "", {}},
    };
    for (const Case& c : cases) {
        TGmDIB dib;
        FillTrueColor(dib, 6, 5, FPixel);  // two colours: most leaves are empty
        // The 8-bit starting point is made before the handler is installed, so that conversion is
        // not logged.
        if (c.from != dib24Bit) dib.SetPixelFormat(c.from);
        const ProgressLog log = convertWithProgress(dib, c.to);
        EXPECT_EQ(log.running, c.running) << c.message;
        EXPECT_EQ(log.starting, c.running ? 1 : 0);
        EXPECT_EQ(log.ending, c.running ? 1 : 0);
        // The 24 to 1 bit case sends no event, so the message stays empty and no percents are
        // compared.
        EXPECT_EQ(log.message, c.message);
        for (size_t i = 0; i < c.first.size(); ++i) EXPECT_EQ(log.percents[i], c.first[i]);
        if (c.running) {
            EXPECT_EQ(log.percents.back(), c.running == 255 ? 99 : 93);
        }
    }
}

// Black and white alternate by x + y, so (1, 0) is white and (0, 0) black.
TEST(GmDIBConvert, ExpansionsKeepIndicesAndColourTable) {
    TGmDIB dib;
    FillTrueColor(dib, 9, 3, [](int x, int y) {
        return (x + y) % 2 ? Rgb{255, 255, 255} : Rgb{0, 0, 0};
    });
    // Asking for the halftone black-and-white format leaves a picture that reports dib1Bit.
    dib.SetPixelFormat(dibHalfToneBW);
    ASSERT_EQ(dib.PixelFormat(), dib1Bit);
    // Widening to 8 bits keeps the two-entry table and the indices 0 and 1 unchanged.
    dib.SetPixelFormat(dib8Bit);
    EXPECT_EQ(dib.InternalDIB().Record.Header.biClrUsed, 2u);
    std::set<int> values;
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 9; ++x) values.insert(IndexAt(dib, x, y));
    EXPECT_EQ(values, (std::set<int>{0, 1}));
    dib.SetPixelFormat(dib24Bit);
    // The colour table and biClrUsed survive even at 24 bits.
    EXPECT_EQ(dib.InternalDIB().Record.Header.biClrUsed, 2u);
    EXPECT_EQ(dib.InternalDIB().Record.Colors[1], (TRGBQuad{255, 255, 255, 0}));
    EXPECT_EQ(ColorAt(dib, 1, 0), (Rgb{255, 255, 255}));
    EXPECT_EQ(ColorAt(dib, 0, 0), (Rgb{0, 0, 0}));
}

TEST(GmDIBConvert, EightToFourUsesOnlyColoursThatPixelsUse) {
    TGmDIB dib;
    // Colours in a narrow band: a palette entry from anywhere else would stand out.
    FillTrueColor(dib, 40, 20, [](int x, int y) {
        const Rgb n = noise(x, y);
        return Rgb{static_cast<uint8_t>(100 + n.r % 61), static_cast<uint8_t>(100 + n.g % 61),
                   static_cast<uint8_t>(100 + n.b % 61)};
    });
    dib.SetPixelFormat(dib8Bit);
    std::set<std::tuple<int, int, int>> used;
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 40; ++x) {
            const Rgb c = ColorAt(dib, x, y);
            used.insert({c.r, c.g, c.b});
        }
    // Every cluster of used colours gives a mean, so each of the sixteen colours lies within
    // the range of the colours the pixels use; a one-colour picture keeps that colour.
    dib.SetPixelFormat(dib4Bit);
    const uint32_t count = dib.InternalDIB().Record.Header.biClrUsed;
    EXPECT_LE(count, 16u);
    int low[3] = {255, 255, 255}, high[3] = {0, 0, 0};
    for (const auto& [r, g, b] : used) {
        const int channels[3] = {r, g, b};
        for (int i = 0; i < 3; ++i) {
            low[i] = std::min(low[i], channels[i]);
            high[i] = std::max(high[i], channels[i]);
        }
    }
    // A count of 0 stands for a full table, so all sixteen entries are then checked.
    for (uint32_t entry = 0; entry < (count == 0 ? 16u : count); ++entry) {
        const TRGBQuad& colour = dib.InternalDIB().Record.Colors[entry];
        const int channels[3] = {colour.rgbRed, colour.rgbGreen, colour.rgbBlue};
        for (int i = 0; i < 3; ++i) {
            EXPECT_GE(channels[i], low[i]) << "entry " << entry << " channel " << i;
            EXPECT_LE(channels[i], high[i]) << "entry " << entry << " channel " << i;
        }
    }
    TGmDIB single;
    FillTrueColor(single, 5, 5, [](int, int) { return Rgb{1, 2, 3}; });
    single.SetPixelFormat(dib8Bit);
    // No pixel indexes entry 200, so changing it must not add a colour to the 4-bit result.
    single.InternalDIB().Record.Colors[200] = {9, 9, 9, 0};  // unused entry is ignored
    single.SetPixelFormat(dib4Bit);
    EXPECT_EQ(single.InternalDIB().Record.Header.biClrUsed, 1u);
    EXPECT_EQ(ColorAt(single, 2, 2), (Rgb{1, 2, 3}));
}

TEST(GmDIBConvert, RleChainRunsThreeStepsOrLeavesThePictureAlone) {
    TGmDIB dib;
    // Four bands of 16 columns with reds 0, 60, 120 and 180, so each row is four long runs.
    FillTrueColor(dib, 64, 8, [](int x, int) {
        return Rgb{static_cast<uint8_t>(x / 16 * 60), 0, 0};
    });
    dib.SetPixelFormat(dib8BitRLE);
    ASSERT_EQ(dib.PixelFormat(), dib8BitRLE);
    dib.SetPixelFormat(dib4BitRLE);
    EXPECT_EQ(dib.PixelFormat(), dib4BitRLE);
    // Compression 2 is the standard 4-bit RLE code of the bitmap format.
    EXPECT_EQ(dib.InternalDIB().Record.Header.biCompression, 2u);
    dib.SetPixelFormat(dib4Bit);
    // Column 63 lies in the last band, red 180, which must survive the three-step chain.
    EXPECT_EQ(ColorAt(dib, 63, 2), (Rgb{180, 0, 0}));

    // Two runs per row fit in 8-bit rows (6 of 8 bytes) but not in 4-bit ones (6 of 4).
    TGmDIB noisy;
    FillTrueColor(noisy, 8, 40, [](int x, int) {
        return Rgb{static_cast<uint8_t>(x < 4 ? 250 : 0), 0, 0};
    });
    noisy.SetPixelFormat(dib8BitRLE);
    const std::vector<uint8_t> before = SaveBytes(noisy);
    int changes = 0;
    noisy.OnChange = [&](TGraphic*) { ++changes; };
    // A failed recompression throws, and the format, saved bytes and change count all stay as they
    // were.
    EXPECT_THROW(noisy.SetPixelFormat(dib4BitRLE), EGmDIBCompressionFailed);
    EXPECT_EQ(noisy.PixelFormat(), dib8BitRLE);
    EXPECT_EQ(SaveBytes(noisy), before);
    EXPECT_EQ(changes, 0);
}

// A raw value outside the known formats and a reduction mode outside the enum are both refused as
// assertion failures.
TEST(GmDIBConvert, RequestsOutsideTheGraphAreAssertionFailures) {
    TGmDIB dib;
    EXPECT_THROW(dib.SetPixelFormat(8), EAssertionFailed);
    dib.ReductionMode = static_cast<TGmDIBReductionMode>(5);
    // A 24-bit picture makes the reduction path run with the invalid mode; the format stays 24-bit
    // afterwards.
    dib.SetBitCount(24);
    EXPECT_THROW(dib.SetPixelFormat(dib8Bit), EAssertionFailed);
    EXPECT_EQ(dib.PixelFormat(), dib24Bit);
}

TEST(GmDIBConvert, RoutinesRefuseTheWrongInput) {
    TGmDIB dib;  // 8 bits
    const TDIBRecord& r = dib.InternalDIB().Record;
    const TConvertContext context;
    // Each routine checks the bit count of its input and throws EGmDIBBadDIBType when handed the
    // 8-bit default.
    EXPECT_THROW(ConvertTrueColorTo8BitRGBLow(r, context), EGmDIBBadDIBType);
    EXPECT_THROW(Convert1BitRGBTo4BitRGB(r, context), EGmDIBBadDIBType);
    EXPECT_THROW(Convert4BitRLETo4BitRGB(r, context), EGmDIBBadDIBType);
    try {
        ConvertTrueColorTo4BitRGBHigh(r, context);
    } catch (const EGmDIBBadDIBType& e) {
        // The message names the routine and the reason.
        EXPECT_STREQ(e.what(), "ConvertTrueColorTo4BitRGBHigh: Invalid Bitcount");
    }
}

}  // namespace
}  // namespace glimmo::test
