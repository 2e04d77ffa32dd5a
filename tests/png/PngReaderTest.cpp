// The PNG reader on hand-built datastreams: error texts, transparency, text chunks,
// and untrusted sizes.
#include <gtest/gtest.h>

#include <chrono>

#include "png/GmPNG.h"
#include "support/PngTestSupport.h"

namespace glimmo::test {
namespace {

// The 13-byte IHDR body: width and height as big-endian 32-bit values, then bit depth and colour
// type, then compression 0, filter 0 and the interlace method.
std::vector<uint8_t> header(uint32_t width, uint32_t height, int depth, int colorType,
                            int interlace = 0) {
    return Bytes({int(width >> 24), int(width >> 16 & 255), int(width >> 8 & 255), int(width & 255),
                  int(height >> 24), int(height >> 16 & 255), int(height >> 8 & 255),
                  int(height & 255), depth, colorType, 0, 0, interlace});
}

// Zlib data of the given raw (already filtered) rows.
std::vector<uint8_t> compressed(const std::vector<uint8_t>& raw) {
    std::vector<uint8_t> out(compressBound(static_cast<uLong>(raw.size())));
    uLongf size = static_cast<uLongf>(out.size());
    compress(out.data(), &size, raw.data(), static_cast<uLong>(raw.size()));
    out.resize(size);
    return out;
}

// error stays empty when LoadFromStream raised no EGmPNG.
struct Loaded {
    TGmPNG png;
    std::string error;
};

// Only EGmPNG is caught. Any other exception leaves the test as a failure.
void load(Loaded& result, const std::vector<uint8_t>& bytes) {
    auto streamPtr = StreamOf(bytes);
    TMemoryStream& stream = *streamPtr;
    try {
        result.png.LoadFromStream(stream);
    } catch (const EGmPNG& e) {
        result.error = e.what();
    }
}

// A 2x2 8-bit palette picture, rows of filter None.
std::vector<Chunk> palettePicture(const std::vector<uint8_t>& trns) {
    std::vector<Chunk> chunks = {
        {"IHDR", header(2, 2, 8, 3)},
        {"PLTE", Bytes({0, 0, 0, 10, 10, 10, 20, 20, 20, 30, 30, 30, 40, 40, 40, 50, 50, 50})}};
    if (!trns.empty()) chunks.push_back({"tRNS", trns});
    // tRNS, if given, goes between PLTE and IDAT.
    chunks.push_back({"IDAT", compressed(Bytes({0, 4, 1, 0, 2, 5}))});
    chunks.push_back({"IEND", {}});
    return chunks;
}

// Each case pairs a chunk list with the exact message LoadFromStream raises. An empty message
// means the load succeeded: a 1x1 grey picture with a full IDAT and IEND.
TEST(PngReader, MalformedHeadersRaiseTheirMessages) {
    const std::vector<uint8_t> rows = compressed(Bytes({0, 0, 0, 0}));
    struct Case {
        std::vector<Chunk> chunks;
        const char* message;
    } cases[] = {
        {{{"IHDR", header(1, 1, 8, 0)}, {"IHDR", header(1, 1, 8, 0)}},
         "Read Header(PNG): appear two IHDR"},
        {{{"IHDR", header(1, 1, 8, 5)}}, "Read Header(PNG): Error ColorType"},
        {{{"IHDR", header(1, 1, 8, 0)}, {"IDAT", compressed(Bytes({0, 1}))}, {"IEND", {}}}, ""},
        {{{"IHDR", header(1, 1, 3, 0)}, {"IDAT", rows}}, "Read Header(PNG): Error Bitdepth"},
        {{{"IHDR", header(1, 1, 4, 4)}, {"IDAT", rows}}, "Read Header(PNG): not Use AlphaChannel"},
        {{{"IHDR", header(1, 1, 4, 2)}, {"IDAT", rows}}, "Read Header(PNG): Error BitDepth"},
        {{{"IHDR", header(1, 1, 8, 3)}, {"IDAT", rows}}, "Read Header(PNG): no PLTE"},
        {{{"IDAT", rows}}, "Read Header(PNG): IDAT before IHDR"},
        {{{"IHDR", header(0, 1, 8, 0)}}, "Read Header(PNG): Error Image Size"},
        // The image data breaks off before the second row and another chunk follows.
        {{{"IHDR", header(1, 2, 8, 0)},
          {"IDAT", std::vector<uint8_t>(rows.begin(), rows.begin() + 4)},
          {"tEXt", Bytes({'a', 0, 'b'})},
          {"IEND", {}}},
         "Read Image (PNG): Read Error"},
        {{{"IHDR", header(1, 1, 8, 0)}, {"IDAT", compressed(Bytes({7, 1}))}},
         "Read Image (PNG): Read Error"},
    };
    for (const Case& c : cases) {
        Loaded result;
        load(result, BuildPng(c.chunks));
        EXPECT_EQ(result.error, c.message);
    }
    // The signature's fourth byte is 'X', not 'G', so the reader must reject the stream before
    // reading any chunk.
    Loaded notPng;
    load(notPng, Bytes({0x89, 'P', 'N', 'X', 13, 10, 26, 10}));
    EXPECT_EQ(notPng.error, "PNG LoadStream: Not PNG Format");
}

// tRNS gives alpha for indices 0 to 4, and index 5 has none. In the first load only index 4 is
// fully transparent, so it becomes a single transparent colour, 0x01000000 + 4, with no mask. In
// the second load indices 1 and 4 are both transparent, so a mask is built instead.
TEST(PngReader, PaletteTransparencyGivesAColourOrAMask) {
    Loaded single;
    load(single, BuildPng(palettePicture(Bytes({255, 255, 255, 255, 0}))));
    EXPECT_EQ(single.error, "");
    EXPECT_EQ(single.png.TransparentColor(), 0x01000004);
    EXPECT_TRUE(single.png.Image->Transparent());
    EXPECT_FALSE(single.png.HasMask);

    Loaded two;
    load(two, BuildPng(palettePicture(Bytes({255, 0, 255, 255, 0}))));
    EXPECT_EQ(two.png.TransparentColor(), -1);
    ASSERT_TRUE(two.png.HasMask);
    // The mask value is 255 minus the index's tRNS alpha. Indices 4 and 1 (alpha 0) give 255, and
    // row 1's first pixel (index 2, alpha 255) gives 0.
    EXPECT_EQ(two.png.Mask->ScanLine(0)[0], 255);  // index 4
    EXPECT_EQ(two.png.Mask->ScanLine(0)[1], 255);  // index 1
    EXPECT_EQ(two.png.Mask->ScanLine(1)[0], 0);    // index 0
}

// A 1x1 16-bit RGB row is a filter byte plus 6 sample bytes. tRNS holds 16-bit samples red 0x1234,
// green 0x5678 and blue 0x9ABC. Only the high bytes 12, 56 and 9A are kept, giving TColor
// 0x009A5612 with red in the lowest byte.
TEST(PngReader, SixteenBitTransparencyTakesTheHighBytes) {
    std::vector<uint8_t> row = {0};
    row.resize(7, 0);
    Loaded result;
    load(result, BuildPng({{"IHDR", header(1, 1, 16, 2)},
                           {"tRNS", Bytes({0x12, 0x34, 0x56, 0x78, 0x9A, 0xBC})},
                           {"IDAT", compressed(row)},
                           {"IEND", {}}}));
    EXPECT_EQ(result.error, "");
    EXPECT_EQ(result.png.TransparentColor(), 0x009A5612);
}

// Only chunks whose keyword is "Comment" contribute. Each comment ends with CR LF, and a further
// CR LF separates it from the next. The Latin-1 byte E9 from tEXt becomes UTF-8 C3 A9. The iTXt
// text after its compression flag, method, empty language and empty translated keyword is kept as
// UTF-8.
TEST(PngReader, CommentsFromTextChunks) {
    auto text = [](const std::string& s) { return std::vector<uint8_t>(s.begin(), s.end()); };
    Loaded result;
    load(result, BuildPng({{"IHDR", header(1, 1, 8, 0)},
                           {"tEXt", text(std::string("Title\0x", 7))},
                           {"tEXt", text(std::string("Comment\0a", 9))},
                           {"tEXt", text(std::string("Comment\0\xE9", 9))},
                           {"iTXt", text(std::string("Comment\0\0\0\0\0\xE6\x97\xA5", 15))},
                           {"IDAT", compressed(Bytes({0, 9}))},
                           {"IEND", {}}}));
    EXPECT_EQ(result.png.CommentText, "a\r\n\r\n\xC3\xA9\r\n\r\n\xE6\x97\xA5\r\n");
}

// Chunk index in palettePicture({...tRNS...}): 0 IHDR, 1 PLTE, 2 tRNS, 3 IDAT, 4 IEND.
std::vector<uint8_t> withBadCrc(std::vector<uint8_t> png, int chunkIndex) {
    size_t at = 8;
    for (int i = 0; i < chunkIndex; ++i) at += 12 + (size_t{png[at + 2]} << 8 | png[at + 3]);
    const size_t length = size_t{png[at + 2]} << 8 | png[at + 3];
    png[at + 8 + length] ^= 0x01;
    return png;
}

// A bad CRC in IHDR, PLTE, IDAT or IEND must name that chunk and leave the picture empty. Index 2,
// tRNS, is never used with critical[]. A bad tRNS is only left out: the picture loads with no
// transparency.
TEST(PngReader, ACriticalChunkWithABadCrcIsRefusedAnAncillaryOneLeftOut) {
    const auto sound = BuildPng(palettePicture(Bytes({255, 255, 255, 255, 0})));
    const char* critical[] = {"IHDR", "PLTE", "", "IDAT", "IEND"};
    for (int i : {0, 1, 3, 4}) {
        Loaded result;
        load(result, withBadCrc(sound, i));
        EXPECT_EQ(result.error,
                  std::string("PNG LoadStream: CRC error in ") + critical[i] + " chunk");
        EXPECT_TRUE(result.png.Empty());
    }
    Loaded ancillary;
    load(ancillary, withBadCrc(sound, 2));
    EXPECT_EQ(ancillary.error, "");
    EXPECT_EQ(ancillary.png.Width(), 2);
    EXPECT_EQ(ancillary.png.TransparentColor(), -1);  // the damaged tRNS is not used
    EXPECT_FALSE(ancillary.png.Image->Transparent());
}

// An empty PLTE, a second PLTE, and a 2-byte PLTE on a truecolour picture are all refused. Two
// bytes hold no whole three-byte entry, so that case gives the same message as an empty palette. A
// palette picture with no IDAT fails with no image data.
TEST(PngReader, AnEmptyOrSecondPaletteIsRefused) {
    const auto rows = compressed(Bytes({0, 1, 0, 0, 1, 0}));
    const auto palette = Bytes({0, 0, 0, 255, 0, 0});
    struct Case {
        std::vector<Chunk> chunks;
        const char* message;
    } cases[] = {
        {{{"IHDR", header(2, 2, 8, 3)}, {"PLTE", {}}, {"PLTE", palette}, {"IDAT", rows}},
         "Read Header(PNG): Empty PLTE"},
        {{{"IHDR", header(2, 2, 8, 3)}, {"PLTE", palette}, {"PLTE", palette}, {"IDAT", rows}},
         "Read Header(PNG): appear two PLTE"},
        {{{"IHDR", header(2, 2, 8, 2)}, {"PLTE", Bytes({1, 2})}, {"IDAT", rows}},
         "Read Header(PNG): Empty PLTE"},
        {{{"IHDR", header(2, 2, 8, 3)}}, "PNG LoadStream: No image data"},
        {{{"IHDR", header(2, 2, 8, 3)}, {"PLTE", palette}, {"IEND", {}}},
         "PNG LoadStream: No image data"},
    };
    for (const Case& c : cases) {
        Loaded result;
        load(result, BuildPng(c.chunks));
        EXPECT_EQ(result.error, c.message);
    }
}

// The limits are 32768 pixels a side and 268435456 pixels in all. 40000 wide breaks the first, and
// 20000 x 20000 = 400000000 pixels breaks the second. 16000 x 16000 = 256000000 pixels passes
// both, but 1000 zero bytes cannot fill it. Each case must fail within a second and leave the
// previously assigned 6-wide picture and its comment in place.
TEST(PngReader, HugeClaimsAreRefusedQuicklyAndLeaveThePictureAlone) {
    struct Case {
        uint32_t width, height;
        const char* message;
    } cases[] = {
        {40000, 1,
         "Read Header(PNG): Image too large (limit 32768 pixels a side, 268435456 pixels)"},
        {20000, 20000,
         "Read Header(PNG): Image too large (limit 32768 pixels a side, 268435456 pixels)"},
        {16000, 16000, "Read Image (PNG): Image data too short for the picture size"},
    };
    for (const Case& c : cases) {
        Loaded result;
        TBitmap before = MakeFBitmap(pf24bit);
        result.png.Assign(&before);
        result.png.CommentText = "kept";
        const auto start = std::chrono::steady_clock::now();
        load(result, BuildPng({{"IHDR", header(c.width, c.height, 8, 2)},
                               {"IDAT", compressed(std::vector<uint8_t>(1000, 0))},
                               {"IEND", {}}}));
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
        EXPECT_EQ(result.error, c.message);
        EXPECT_EQ(result.png.Width(), 6);
        EXPECT_EQ(result.png.CommentText, "kept");
    }
}

TEST(PngReader, TruncatedImageDataIsAReadErrorThatChangesNothing) {
    TBitmap bitmap = MakeGradientBitmap(pf24bit, 64, 64);
    // At level 0 the 64x64 rows are stored uncompressed and make up most of the file, so cutting
    // the file in half ends it inside the image data.
    auto png = Encode(bitmap, [](TGmPNGWriteStream& w) { w.CompressionLevel = 0; });
    png.resize(png.size() / 2);
    Loaded result;
    load(result, png);
    EXPECT_EQ(result.error, "Read Image (PNG): Read Error");
    // The first rows are not lost to the reader: the object is unchanged on an error.
    EXPECT_TRUE(result.png.Empty());
}

}  // namespace
}  // namespace glimmo::test
