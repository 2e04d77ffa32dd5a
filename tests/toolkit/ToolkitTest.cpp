// The toolkit stand-ins that every library builds on: colour text, bitmaps, streams.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "toolkit/Bitmap.h"
#include "toolkit/Colors.h"
#include "toolkit/Exceptions.h"
#include "toolkit/Streams.h"

namespace glimmo {
namespace {

// Each case is checked in both directions. Known colours use their names, any other value uses "$"
// and eight hex digits, and system colour index 24 also comes back as its name.
TEST(Colors, TextFormsRoundTrip) {
    struct Case {
        TColor color;
        const char* text;
    } cases[] = {
        {clWhite, "clWhite"},
        {clBlack, "clBlack"},
        {clBtnFace, "clBtnFace"},
        {clNone, "clNone"},
        {0x000080FF, "$000080FF"},
        {0x00123456, "$00123456"},
        {clSystemColor | 24, "clInfoBk"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ColorToString(c.color), c.text);
        EXPECT_EQ(StringToColor(c.text), c.color) << c.text;
    }
}

TEST(Colors, ReadsNamesInAnyCaseAndNumbers) {
    EXPECT_EQ(StringToColor("CLBTNFACE"), clBtnFace);
    // Together with "255" giving clRed, this shows that red sits in the lowest byte and green in
    // the middle one.
    EXPECT_EQ(StringToColor("0x00FF00"), clLime);
    EXPECT_EQ(StringToColor("  255"), clRed);
    EXPECT_THROW(StringToColor("clNoSuchColour"), EConvertError);
    EXPECT_THROW(StringToColor(""), EConvertError);
}

// Text after "$" is read as a 32-bit pattern, so $80000005 wraps to INT32_MIN + 5. Decimal text
// past INT32_MAX, a ninth hex digit, trailing letters or a lone sign give no value.
TEST(Colors, IntegerText) {
    struct Case {
        const char* text;
        std::optional<int32_t> value;
    } cases[] = {{"1000", 1000},
                 {"-1", -1},
                 {" +7", 7},
                 {"$FF", 255},
                 {"0x10", 16},
                 {"$80000005", INT32_MIN + 5},
                 {"abc", std::nullopt},
                 {"", std::nullopt},
                 {"12a", std::nullopt},
                 {"-", std::nullopt},
                 {"2147483648", std::nullopt},
                 {"-2147483648", INT32_MIN},
                 {"$100000000", std::nullopt}};
    for (const auto& c : cases) EXPECT_EQ(TryStrToInt(c.text), c.value) << c.text;
}

TEST(Colors, SystemColoursResolveThroughTheProvider) {
    EXPECT_EQ(ColorToRGB(clRed), clRed);
    // clBtnFace is system colour index 15, so it takes the provider's answer. Resetting the
    // provider to nullptr falls back to a built-in value and keeps the lambda away from later
    // tests.
    SetSystemColorProvider([](int index) { return index == 15 ? TColor{0x123456} : clBlack; });
    EXPECT_EQ(ColorToRGB(clBtnFace), 0x123456);
    SetSystemColorProvider(nullptr);
    EXPECT_EQ(ColorToRGB(clBtnFace), 0xF0F0F0);
}

// Rows are padded to a multiple of four bytes. For example, 9 pixels at 4 bits need 36 bits, which
// is 5 bytes, stored in 8. Likewise 5 pixels at 24 bits need 15 bytes, stored in 16. Row 3 of a
// 3-row bitmap and row -1 both lie outside it.
TEST(Bitmap, RowLayout) {
    struct Case {
        TPixelFormat format;
        int width;
        int stride;
    } cases[] = {{pf1bit, 6, 4},  {pf4bit, 9, 8},   {pf8bit, 5, 8},   {pf15bit, 3, 8},
                 {pf16bit, 2, 4}, {pf24bit, 5, 16}, {pf32bit, 7, 28}, {pfDevice, 1, 4}};
    for (const auto& c : cases) {
        TBitmap bitmap(c.width, 3, c.format);
        EXPECT_EQ(bitmap.BytesPerLine(), c.stride) << c.format;
        EXPECT_EQ(bitmap.ScanLine(1) - bitmap.ScanLine(0), c.stride);
        EXPECT_THROW(bitmap.ScanLine(3), EInvalidGraphicOperation);
        EXPECT_THROW(bitmap.ScanLine(-1), EInvalidGraphicOperation);
    }
}

// A 6x5 red "F" on blue: no symmetry, so swapped rows, columns or channels show.
TBitmap letterF(TPixelFormat format) {
    TBitmap bitmap(6, 5, format);
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 6; ++x) {
            // The ink is column 1 from top to bottom, row 0 up to x 4 and row 2 up to x 3.
            const bool ink = x == 1 || (y == 0 && x < 5) || (y == 2 && x < 4);
            bitmap.SetPixel(x, y, ink ? clRed : clBlue);
        }
    return bitmap;
}

TEST(Bitmap, PixelFormatChangesKeepTheColours) {
    const TBitmap source = letterF(pf24bit);
    // Each format starts from a fresh copy of the 24-bit source, and the palette formats must
    // still hold pure red and blue. Putting pf24bit last checks that changing to the current
    // format alters nothing.
    for (TPixelFormat format : {pf4bit, pf8bit, pf15bit, pf16bit, pf32bit, pf24bit}) {
        TBitmap converted(source);
        converted.SetPixelFormat(format);
        for (int y = 0; y < 5; ++y)
            for (int x = 0; x < 6; ++x)
                EXPECT_EQ(converted.Pixel(x, y), source.Pixel(x, y))
                    << format << " " << x << "," << y;
    }
}

TEST(Bitmap, Rgb32RowsAreBlueGreenRedUnused) {
    TBitmap bitmap(2, 1, pf32bit);
    // Pixel 1 starts at byte 4: blue 3 comes first, then green 2, then red 1.
    bitmap.SetPixel(1, 0, RGBColor(1, 2, 3));
    const uint8_t* row = bitmap.ScanLine(0);
    EXPECT_EQ(row[4], 3);
    EXPECT_EQ(row[5], 2);
    EXPECT_EQ(row[6], 1);
}

TEST(Bitmap, ResizeKeepsTheSharedAreaAndClearsTheRest) {
    TBitmap bitmap = letterF(pf24bit);
    // The bitmap becomes narrower and taller. (1,4) lies in the stem and stays red, (2,1) stays
    // blue, and row 6 is new, so it is black.
    bitmap.SetSize(3, 7);
    EXPECT_EQ(bitmap.Pixel(1, 4), clRed);
    EXPECT_EQ(bitmap.Pixel(2, 1), clBlue);
    EXPECT_EQ(bitmap.Pixel(2, 6), clBlack);
}

TEST(Bitmap, TransparentColourFollowsTheMode) {
    TBitmap bitmap = letterF(pf24bit);
    EXPECT_EQ(bitmap.TransparentColor(), clBlue);  // bottom-left pixel
    bitmap.SetTransparentColor(clLime);
    EXPECT_EQ(bitmap.TransparentMode(), tmFixed);
    EXPECT_EQ(bitmap.TransparentColor(), clLime);
}

TEST(Bitmap, AssignCopiesAndNullEmpties) {
    TBitmap source = letterF(pf8bit);
    TBitmap copy;
    int changes = 0;
    copy.OnChange = [&](TGraphic*) { ++changes; };
    // One notification is expected for each Assign. Changing the source afterwards must not reach
    // the copy, which shows the copy holds its own pixels.
    copy.Assign(&source);
    source.SetPixel(1, 0, clBlue);
    EXPECT_EQ(copy.Pixel(1, 0), clRed);
    EXPECT_EQ(copy.PixelFormat(), pf8bit);
    copy.Assign(nullptr);
    EXPECT_TRUE(copy.Empty());
    EXPECT_EQ(changes, 2);
}

TEST(Bitmap, RefusesSizesThatCannotExist) {
    EXPECT_THROW(TBitmap(-1, 1, pf24bit), EInvalidGraphicOperation);
    // 2^30 by 2^30 pixels at 4 bytes each is 2^62 bytes. That size is well formed but cannot be
    // allocated, so it raises a different exception from the negative width.
    EXPECT_THROW(TBitmap(1 << 30, 1 << 30, pf32bit), EOutOfResources);
}

TEST(Streams, MemoryStreamReadsWhatWasWritten) {
    TMemoryStream stream;
    stream.WriteBuffer("abcdef", 6);
    stream.SetPosition(2);
    char text[4] = {};
    stream.ReadBuffer(text, 3);
    EXPECT_STREQ(text, "cde");
    // After reading three bytes the position is 5, one byte before the end, so a two-byte read
    // throws instead of returning fewer bytes.
    EXPECT_THROW(stream.ReadBuffer(text, 2), EReadError);
    EXPECT_THROW(stream.Seek(-1, TSeekOrigin::soBeginning), EStreamError);
    // Seek returns the new position, which here is the stream's size.
    EXPECT_EQ(stream.Seek(0, TSeekOrigin::soEnd), 6);
    // Writing over the middle and past the end keeps the bytes before it.
    stream.SetPosition(4);
    stream.WriteBuffer("XYZ", 3);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(stream.Memory()), 7), "abcdXYZ");
}

TEST(Streams, FileStreamErrorsNameTheFile) {
    try {
        TFileStream stream("/nonexistent-folder/x.bmp", fmOpenRead);
        // FAIL is reached only if opening the missing file does not throw.
        FAIL();
    } catch (const EFOpenError& e) {
        EXPECT_NE(std::string(e.what()).find("/nonexistent-folder/x.bmp"), std::string::npos);
    }
    const std::string path = ::testing::TempDir() + "toolkit-stream.bin";
    {
        // The block ends the writer before the reader opens the same file, so the size read back
        // counts the three bytes written.
        TFileStream out(path, fmCreate);
        out.WriteBuffer("xyz", 3);
    }
    TFileStream in(path, fmOpenRead);
    EXPECT_EQ(in.Size(), 3);
    std::remove(path.c_str());
}

}  // namespace
}  // namespace glimmo
