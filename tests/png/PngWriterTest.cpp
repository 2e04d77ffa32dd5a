// Golden bytes of the PNG writer: chunk order and contents, row layout, IDAT splitting.
#include <gtest/gtest.h>

#include <cmath>

#include "png/GmPNG.h"
#include "png/SFunc.h"
#include "support/PngTestSupport.h"

namespace glimmo::test {
namespace {

// Builds a grey palette of the given size with entries spaced 15 apart, so 17 entries run from 0
// to 240.
HPALETTE paletteOf(int entries) {
    TLogPalette log;
    for (int i = 0; i < entries; ++i)
        log.palPalEntry.push_back({static_cast<uint8_t>(i * 15), static_cast<uint8_t>(i * 15),
                                   static_cast<uint8_t>(i * 15), 0});
    return CreatePalette(log);
}

// A 100×50 gradient capture; only the 8-bit one gets the 17-entry palette, which gives the 51-byte
// PLTE checked below.
TBitmap capture(TPixelFormat format) {
    TBitmap bitmap = MakeGradientBitmap(format, 100, 50);
    if (format == pf8bit) bitmap.SetPalette(paletteOf(17));
    return bitmap;
}

// PhysUnit 2 with 96 on both axes is what produces the pHYs chunk of 3779 per metre (96 * 10000 /
// 254 = 3779, 0x0EC3) that the chunk-sequence test expects.
std::vector<uint8_t> saveAsCapture(TBitmap& bitmap) {
    TGmPNG png;
    png.Assign(&bitmap);
    png.PhysUnit = 2;
    png.PhysX = png.PhysY = 96;
    TMemoryStream stream;
    png.SaveToStream(stream);
    return StreamBytes(stream);
}

TEST(PngWriter, PaletteCaptureHasTheDocumentedChunkSequence) {
    TBitmap bitmap = capture(pf8bit);
    const auto png = saveAsCapture(bitmap);
    const auto chunks = ParseChunks(png);
    auto types = ChunkTypes(chunks);
    // Collapses any run of IDAT chunks before IEND into one, so the expected sequence does not
    // depend on how many IDAT chunks the compressed data filled; the size guard stops once only
    // the nine expected types remain.
    while (types.size() > 8 && types[types.size() - 2] == "IDAT" &&
           types[types.size() - 3] == "IDAT")
        types.erase(types.end() - 2);
    EXPECT_EQ(types, (std::vector<std::string>{"IHDR", "tIME", "tEXt", "tpNG", "gAMA", "PLTE",
                                               "pHYs", "IDAT", "IEND"}));
    // IHDR holds width 100 and height 50 as big-endian words, then bit depth 8, colour type 3
    // (palette), and compression, filter and interlace methods 0.
    EXPECT_EQ(chunks[0].data, Bytes({0, 0, 0, 100, 0, 0, 0, 50, 8, 3, 0, 0, 0}));
    // tIME always carries seven bytes: a two-byte year, then month, day, hour, minute and second.
    EXPECT_EQ(chunks[1].data.size(), 7u);
    EXPECT_EQ(std::string(chunks[2].data.begin(), chunks[2].data.end()),
              std::string("Software\0Glimmo PNG 3.4", 23));
    EXPECT_EQ(chunks[3].data, Bytes({0x47, 0x4D, 0x50, 0x33, 0, 0, 0, 0}));
    EXPECT_EQ(chunks[4].data, Bytes({0, 0, 0xB1, 0x8F}));
    // 17 palette entries of three bytes each give 51 bytes.
    EXPECT_EQ(chunks[5].data.size(), 51u);
    // The unit byte 1 marks metres, so the dots-per-inch value has been converted.
    EXPECT_EQ(chunks[6].data, Bytes({0, 0, 0x0E, 0xC3, 0, 0, 0x0E, 0xC3, 1}));
    // The file ends with the empty IEND chunk: a zero length, the type and its fixed CRC.
    EXPECT_EQ(std::vector<uint8_t>(png.end() - 12, png.end()),
              Bytes({0, 0, 0, 0, 0x49, 0x45, 0x4E, 0x44, 0xAE, 0x42, 0x60, 0x82}));
}

TEST(PngWriter, TrueColourCaptureRowsAreTypeByteAndRgb) {
    TBitmap bitmap = capture(pf24bit);
    const auto chunks = ParseChunks(saveAsCapture(bitmap));
    // Bit depth 8, colour type 2 (RGB) and no interlace: a true-colour source is written without a
    // palette.
    EXPECT_EQ(std::vector<uint8_t>(chunks[0].data.end() - 5, chunks[0].data.end()),
              Bytes({8, 2, 0, 0, 0}));
    EXPECT_EQ(FindChunk(chunks, "PLTE"), nullptr);
    const auto rows = InflateImageData(chunks);
    // Each of the 50 rows is a filter-type byte followed by 100 pixels of three bytes: 1 + 300 =
    // 301.
    ASSERT_EQ(rows.size(), 50u * 301u);
    for (int y = 0; y < 50; ++y) {
        const uint8_t* row = &rows[size_t{301} * y];
        EXPECT_EQ(row[0], 0);
        const uint8_t* source = bitmap.ScanLine(y);
        // The bitmap row is stored blue, green, red, so the first red in the PNG row comes from
        // source byte 2, and the last PNG byte (blue of pixel 99) comes from source byte 297.
        EXPECT_EQ(row[1], source[2]);  // red first
        EXPECT_EQ(row[3], source[0]);
        EXPECT_EQ(row[300], source[297]);
    }
}

TEST(PngWriter, InterlacedOnePixelHasOnlyTheFirstPass) {
    TBitmap bitmap = MakeFBitmap(pf24bit, 1, 1);
    const auto chunks = ParseChunks(Encode(bitmap, [](TGmPNGWriteStream& w) { w.Interlaced = 1; }));
    // Byte 12 of IHDR is the interlace method; 1 selects Adam7.
    EXPECT_EQ(chunks[0].data[12], 1);
    // For a 1×1 image every Adam7 pass but the first is empty and writes no rows, so the data is
    // one filter byte and one RGB triple.
    EXPECT_EQ(InflateImageData(chunks), Bytes({0, 0, 0, 255}));
}

// An empty comment writes no chunk; a UTF-8 comment whose characters all fit Latin-1 goes into
// tEXt re-encoded to Latin-1 (C3 A9 becomes E9); other text goes into iTXt with the keyword,
// compression flag 0, method 0 and empty language and translated-keyword fields, then the UTF-8
// bytes.
TEST(PngWriter, CommentSitsBetweenTimeAndSoftware) {
    struct Case {
        std::string comment;
        std::vector<std::string> types;
        std::string payload;
    } cases[] = {
        {"", {"IHDR", "tIME", "tEXt", "tpNG"}, ""},
        {"caf\xC3\xA9",
         {"IHDR", "tIME", "tEXt", "tEXt", "tpNG"},
         std::string("Comment\0caf\xE9", 12)},
        {"\xE6\x97\xA5\xE6\x9C\xAC",
         {"IHDR", "tIME", "iTXt", "tEXt", "tpNG"},
         std::string("Comment\0\0\0\0\0\xE6\x97\xA5\xE6\x9C\xAC", 18)},
    };
    TBitmap bitmap = MakeFBitmap(pf24bit);
    for (const Case& c : cases) {
        const auto chunks = ParseChunks(Encode(bitmap, [&](TGmPNGWriteStream& w) {
            w.CommentText = c.comment;
            w.UseCurrentTime = true;
        }));
        const auto types = ChunkTypes(chunks);
        // Only the leading types are compared, as many as the case lists, so later chunks do not
        // matter here.
        EXPECT_EQ(std::vector<std::string>(types.begin(), types.begin() + c.types.size()), c.types);
        if (!c.payload.empty()) {
            // Index 2 is the comment chunk, right after IHDR and tIME.
            EXPECT_EQ(std::string(chunks[2].data.begin(), chunks[2].data.end()), c.payload);
        }
    }
}

struct ColorCase {
    TPixelFormat format;
    TColor background, transparent;
    std::vector<uint8_t> bkgd, trns;  // empty: no chunk
};

// Entry 4 matches (50, 60, 70) exactly, so tRNS lists alpha 255 up to that entry and 0 for it. The
// tie between entries 2 and 7 goes to the lower index. A colour with 0x01 in its top byte is taken
// as palette index 5. For 24-bit, TColor 0x00336699 has red 0x99 in its low byte, so the chunks
// hold red, green and blue as 16-bit samples 0x0099, 0x0066, 0x0033.
TEST(PngWriter, BackgroundAndTransparentColourChunks) {
    // Entries 2 and 7 lie at equal distance from (120, 0, 0); nothing else is nearer.
    const ColorCase cases[] = {
        {pf8bit, RGBColor(120, 0, 0), RGBColor(50, 60, 70), {2}, {255, 255, 255, 255, 0}},
        {pf8bit, 0x01000005, 0x01000005, {5}, {255, 255, 255, 255, 255, 0}},
        // An index beyond the 8-entry palette would make the file invalid: no chunk.
        {pf8bit, clNone, clNone, {}, {}},
        {pf24bit, 0x00336699, 0x00336699, {0, 0x99, 0, 0x66, 0, 0x33}, {0, 0x99, 0, 0x66, 0, 0x33}},
    };
    TLogPalette log;
    log.palPalEntry = {{0, 0, 255, 0},  {255, 0, 0, 0},     {100, 0, 0, 0}, {0, 255, 0, 0},
                       {50, 60, 70, 0}, {255, 255, 255, 0}, {0, 0, 0, 0},   {140, 0, 0, 0}};
    for (const ColorCase& c : cases) {
        TBitmap bitmap = MakeFBitmap(c.format);
        if (c.format == pf8bit) bitmap.SetPalette(CreatePalette(log));
        const auto chunks = ParseChunks(Encode(bitmap, [&](TGmPNGWriteStream& w) {
            w.BackgroundColor = c.background;
            w.TransparentColor = c.transparent;
        }));
        const Chunk* bkgd = FindChunk(chunks, "bKGD");
        const Chunk* trns = FindChunk(chunks, "tRNS");
        EXPECT_EQ(bkgd ? bkgd->data : std::vector<uint8_t>{}, c.bkgd);
        EXPECT_EQ(trns ? trns->data : std::vector<uint8_t>{}, c.trns);
    }
}

TEST(PngWriter, MaskGivesAlphaAndNoTransparencyChunk) {
    TBitmap bitmap = MakeFBitmap(pf24bit);
    TBitmap mask(6, 5, pf8bit);
    mask.ScanLine(0)[0] = 255;
    const auto chunks = ParseChunks(Encode(bitmap, [&](TGmPNGWriteStream& w) {
        w.MaskBitmap = &mask;
        w.TransparentColor = 0x00336699;
    }));
    // Colour type 6 is RGB with alpha; a usable mask switches the output to it.
    EXPECT_EQ(chunks[0].data[9], 6);
    EXPECT_EQ(FindChunk(chunks, "tRNS"), nullptr);
    // Byte 4 is the alpha of pixel (0,0), after the filter byte and three colour bytes; mask value
    // 255 becomes alpha 0.
    EXPECT_EQ(InflateImageData(chunks)[4], 0);  // alpha of the masked pixel

    // A mask that is one column too narrow, or not 8-bit, is ignored: the file stays RGB and the
    // transparent colour goes back into tRNS.
    TBitmap wrongSize(5, 5, pf8bit), wrongFormat(6, 5, pf24bit);
    for (TBitmap* ignored : {&wrongSize, &wrongFormat}) {
        const auto plain = ParseChunks(Encode(bitmap, [&](TGmPNGWriteStream& w) {
            w.MaskBitmap = ignored;
            w.TransparentColor = 0x00336699;
        }));
        EXPECT_EQ(plain[0].data[9], 2);
        EXPECT_NE(FindChunk(plain, "tRNS"), nullptr);
    }
}

TEST(PngWriter, PhysicalSizeConvertsDotsPerInch) {
    TBitmap bitmap = MakeFBitmap(pf24bit);
    auto phys = [&](int unit, int x, int y) {
        const auto chunks = ParseChunks(Encode(bitmap, [&](TGmPNGWriteStream& w) {
            w.PhysUnit = unit;
            w.PhysX = x;
            w.PhysY = y;
        }));
        const Chunk* chunk = FindChunk(chunks, "pHYs");
        return chunk ? chunk->data : std::vector<uint8_t>{};
    };
    // A zero resolution on either axis leaves pHYs out.
    EXPECT_TRUE(phys(2, 0, 96).empty());
    // Unit 2 converts per inch to per metre with truncation: 72 → 2834 (0x0B12) and 1 → 10000 /
    // 254 = 39, with unit byte 1. Unit 0 below writes the values unchanged with unit byte 0.
    EXPECT_EQ(phys(2, 72, 1), Bytes({0, 0, 0x0B, 0x12, 0, 0, 0, 39, 1}));
    EXPECT_EQ(phys(0, 72, 96), Bytes({0, 0, 0, 72, 0, 0, 0, 96, 0}));
    // Checks the X word over 1..1000 against the same truncating formula.
    for (int v = 1; v <= 1000; v += 7) {
        const auto data = phys(2, v, v);
        const uint32_t x = (uint32_t{data[0]} << 24) | (data[1] << 16) | (data[2] << 8) | data[3];
        ASSERT_EQ(x, static_cast<uint32_t>(v * 10000 / 254)) << v;
    }
}

// With level 0 the data is barely compressed, so a 64×64 RGB image fills many 256-byte IDAT
// chunks. Every chunk but the last is full, and the last may be shorter.
TEST(PngWriter, IdatChunksAreSplitAtTheBlockSize) {
    TBitmap bitmap = MakeGradientBitmap(pf24bit, 64, 64);
    const auto chunks = ParseChunks(Encode(bitmap, [](TGmPNGWriteStream& w) {
        w.SetIDATSize(256);
        w.CompressionLevel = 0;
    }));
    std::vector<size_t> sizes;
    for (const Chunk& chunk : chunks)
        if (chunk.type == "IDAT") sizes.push_back(chunk.data.size());
    ASSERT_GT(sizes.size(), 3u);
    for (size_t i = 0; i + 1 < sizes.size(); ++i) EXPECT_EQ(sizes[i], 256u);
    EXPECT_LE(sizes.back(), 256u);

    TGmPNGWriteStream writer;
    // 256 and 100000 are the accepted limits, so one step past either end must throw with the
    // range in the message.
    for (const int bad : {255, 100001}) {
        try {
            writer.SetIDATSize(bad);
            ADD_FAILURE() << bad;
        } catch (const EGmPNG& e) {
            EXPECT_STREQ(e.what(), "Write PNG Param: Err IDAT Size(min:256  max:100000)");
        }
    }
}

// 15- and 16-bit sources are widened to 8-bit RGB, with sBIT recording their real channel depths.
// A 32-bit source needs no sBIT. Each of the 5 rows is 1 + 6 × 3 = 19 bytes.
TEST(PngWriter, HighColourSourcesGetSignificantBitsAndRgb) {
    struct Case {
        TPixelFormat format;
        std::vector<uint8_t> sbit;
    } cases[] = {{pf15bit, {5, 5, 5}}, {pf16bit, {5, 6, 5}}, {pf32bit, {}}};
    for (const Case& c : cases) {
        TBitmap bitmap = MakeFBitmap(c.format);
        const auto chunks = ParseChunks(Encode(bitmap));
        EXPECT_EQ(chunks[0].data[9], 2);
        const Chunk* sbit = FindChunk(chunks, "sBIT");
        EXPECT_EQ(sbit ? sbit->data : std::vector<uint8_t>{}, c.sbit);
        const auto rows = InflateImageData(chunks);
        ASSERT_EQ(rows.size(), 5u * 19u);
        EXPECT_EQ(std::vector<uint8_t>(rows.begin() + 1, rows.begin() + 7),
                  Bytes({0, 0, 255, 0, 0, 255}));  // blue, blue: the fourth byte is dropped
    }
}

TEST(PngWriter, FilterModeDecidesEveryRowsType) {
    struct Case {
        TPixelFormat format;
        TPngFilterMode mode;
        int expected;  // -1: any
    } cases[] = {{pf24bit, TPngFilterMode::None, 0},    {pf24bit, TPngFilterMode::LeastSum, 0},
                 {pf24bit, TPngFilterMode::Sub, 1},     {pf24bit, TPngFilterMode::Up, 2},
                 {pf24bit, TPngFilterMode::Average, 3}, {pf24bit, TPngFilterMode::Paeth, 4},
                 {pf4bit, TPngFilterMode::Adaptive, 0}};
    for (const Case& c : cases) {
        TBitmap bitmap = MakeGradientBitmap(c.format, 41, 9);
        const auto chunks =
            ParseChunks(Encode(bitmap, [&](TGmPNGWriteStream& w) { w.FilterMode = c.mode; }));
        const auto rows = InflateImageData(chunks);
        // Rows have equal length within a non-interlaced image, so dividing by 9 finds each row's
        // filter byte. For 4 bits the length is 1 + 21 = 22.
        const size_t rowLength = rows.size() / 9;
        for (size_t y = 0; y < 9; ++y)
            EXPECT_EQ(rows[y * rowLength], c.expected) << int(c.mode) << " " << y;
    }
}

TEST(PngWriter, EmptyBitmapIsRefusedBeforeAnythingIsWritten) {
    TBitmap empty(0, 0, pf24bit);
    TGmPNGWriteStream writer;
    TMemoryStream stream;
    EXPECT_THROW(writer.WriteGraphic(empty, stream), EGmPNG);
    // The empty bitmap must be rejected before the signature or any chunk reaches the stream.
    EXPECT_EQ(stream.Size(), 0);
}

TEST(PngWriter, ProgressRunsFromStartToEndThroughTheStages) {
    TBitmap bitmap = MakeGradientBitmap(pf24bit, 8, 40);
    std::vector<std::pair<TProgressStage, int>> events;
    // The handler sits on the source bitmap, so the writer reports progress through the graphic it
    // is given.
    bitmap.OnProgress = [&](TGraphic*, TProgressStage stage, uint8_t percent, bool, const TRect&,
                            const std::string&) { events.emplace_back(stage, percent); };
    Encode(bitmap);
    ASSERT_GE(events.size(), 4u);
    EXPECT_EQ(events.front(), std::make_pair(psStarting, 0));
    EXPECT_EQ(events[1], std::make_pair(psRunning, 29));
    EXPECT_EQ(events.back(), std::make_pair(psEnding, 100));
    // Percentages must rise strictly from event to event, so no stage repeats a value.
    for (size_t i = 1; i < events.size(); ++i) EXPECT_GT(events[i].second, events[i - 1].second);
}

}  // namespace
}  // namespace glimmo::test
