// KWin's screenshot source against a fake KWin on a private bus: the calls it makes, the
// pixels that arrive through the pipe in each layout, and how refusals, silence and
// malformed answers end: with a clear error, never a picture.
#include "platform/KWinScreenShot.h"

#include <gtest/gtest.h>

#include "FakeDesktop.h"
#include "FakePixels.h"

namespace glimmo {
namespace {

// The time limit passed to every probe. The test where the fake never answers ends after this
// limit.
const int AnswerLimitMs = 1000;

// Where a pixel's red, green and blue bytes sit in the fake's rows.
struct TLayout {
    // Byte offsets of each colour within one pixel of a fake row.
    int BytesPerPixel, Red, Green, Blue;
};
const TLayout Rgb32{4, 2, 1, 0};  // QImage::Format_RGB32, little-endian
const TLayout Rgb888{3, 0, 1, 2};

// The bitmap must be 32-bit, with blue, green and red at bytes 0, 1 and 2 of each 4-byte pixel.
// Each value is the fake byte at the pixel's offset in the row plus the channel's place; for
// example, at x=2 in Rgb888, red is offset 6, green 7 and blue 8. A misread stride shows up here
// because every offset in a row gives a different byte.
void ExpectFakePixels(const TBitmap& bitmap, int width, int height, TLayout layout) {
    ASSERT_EQ(bitmap.Width(), width);
    ASSERT_EQ(bitmap.Height(), height);
    ASSERT_EQ(bitmap.PixelFormat(), pf32bit);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const uint8_t* pixel = bitmap.ScanLine(y) + size_t{4} * x;
            const int at = x * layout.BytesPerPixel;
            ASSERT_EQ(pixel[2], FakePixelByte(y, at + layout.Red)) << x << "," << y;
            ASSERT_EQ(pixel[1], FakePixelByte(y, at + layout.Green)) << x << "," << y;
            ASSERT_EQ(pixel[0], FakePixelByte(y, at + layout.Blue)) << x << "," << y;
        }
}

// A missing source is recorded as a failure but still returned, so each caller stops with its own
// ASSERT.
std::unique_ptr<TScreenSource> Probe() {
    auto source = ProbeKWinScreenShot(AnswerLimitMs);
    EXPECT_NE(source, nullptr);
    return source;
}

// No fake exists here, because each TFakeDesktop waits for its name to be released before its
// destructor returns.
TEST(KWinScreenShotTest, NoKWinOnTheBusProbesNothing) {
    EXPECT_EQ(ProbeKWinScreenShot(AnswerLimitMs), nullptr);
}

TEST(KWinScreenShotTest, AsksForTheWorkspaceAndTheActiveWindowWithTheCursorAsRequested) {
    TFakeDesktop kwin("kwin", {"width=5", "height=3", "stride=24", "format=4"});
    auto source = Probe();
    ASSERT_TRUE(source);
    EXPECT_TRUE(source->DrawsCursor());
    EXPECT_TRUE(source->HasActiveWindow());
    // The outputs come from a workspace picture's size (no Qt screens in this program).
    const auto outputs = source->Outputs();
    ASSERT_EQ(outputs.size(), 1u);
    EXPECT_EQ(outputs[0].Rect, (TRect{0, 0, 5, 3}));
    EXPECT_TRUE(outputs[0].Primary);
    ExpectFakePixels(*source->Grab({0, 0, 5, 3}, true), 5, 3, Rgb32);
    ExpectFakePixels(*source->GrabActiveWindow(false), 5, 3, Rgb32);
    const QString options = QStringLiteral(" include-decoration=true native-resolution=true");
    // The first call comes from Outputs(), which takes a workspace picture without the cursor to
    // learn the size. The Grab with the cursor comes next, then the active window.
    EXPECT_EQ(kwin.Calls(), (QStringList{"CaptureWorkspace include-cursor=false" + options,
                                         "CaptureWorkspace include-cursor=true" + options,
                                         "CaptureActiveWindow include-cursor=false" + options}));
}

// KWin's own window pick where no window places are told: the picked window's picture, or
// nothing when the user cancels the pick (no error to report).
TEST(KWinScreenShotTest, PicksAWindowInKWinsOwnPick) {
    {
        TFakeDesktop kwin("kwin", {"width=5", "height=3", "stride=24", "format=4"});
        auto source = Probe();
        ASSERT_TRUE(source);
        EXPECT_TRUE(source->PicksWindows());
        ExpectFakePixels(*source->GrabPickedWindow(true), 5, 3, Rgb32);
        EXPECT_EQ(kwin.Calls(), QStringList{"CaptureInteractive kind=0 include-cursor=true "
                                            "include-decoration=true native-resolution=true"});
    }
    // Started after the first fake's scope has ended, so KWin's name is free again.
    TFakeDesktop cancelling("kwin", {"reply=cancel"});
    auto source = Probe();
    ASSERT_TRUE(source);
    // A cancelled pick gives nullptr without throwing.
    EXPECT_EQ(source->GrabPickedWindow(false), nullptr);
}

struct TPictureCase {
    const char* Name;
    QStringList Settings;
    int Width, Height;
    TLayout Layout;
};

class KWinPictureTest : public ::testing::TestWithParam<TPictureCase> {};

TEST_P(KWinPictureTest, ArrivesExactly) {
    TFakeDesktop kwin("kwin", GetParam().Settings);
    auto source = Probe();
    ASSERT_TRUE(source);
    ExpectFakePixels(*source->Grab({0, 0, GetParam().Width, GetParam().Height}, false),
                     GetParam().Width, GetParam().Height, GetParam().Layout);
}

// Rows are padded: 5 pixels × 4 bytes = 20 bytes in a stride of 24, and 5 × 3 = 15 bytes in a
// stride of 16 (format 13 is QImage's RGB888). The large case sends 608 × 120 = 72960 bytes, and
// 151 × 4 = 604 leaves 4 bytes of padding per row.
INSTANTIATE_TEST_SUITE_P(
    Layouts, KWinPictureTest,
    ::testing::Values(
        TPictureCase{
            "OddWidthPaddedRows", {"width=5", "height=3", "stride=24", "format=4"}, 5, 3, Rgb32},
        TPictureCase{"ThreeBytePixelsOddStride",
                     {"width=5", "height=3", "stride=16", "format=13"},
                     5,
                     3,
                     Rgb888},
        // More than a pipe holds, written before the answer: read while the call is on.
        TPictureCase{"WrittenBeforeTheAnswer",
                     {"width=151", "height=120", "stride=608", "format=4", "first=1"},
                     151,
                     120,
                     Rgb32}),
    [](const auto& info) { return std::string(info.param.Name); });

struct TFailureCase {
    const char* Name;
    QStringList Settings;
    bool Unavailable;  // ECaptureUnavailable for the user; else a malformed answer
    const char* Says;
};

class KWinFailureTest : public ::testing::TestWithParam<TFailureCase> {};

// Only these two exception types are caught; any other one escapes and fails the test. The message
// must contain the case's text.
TEST_P(KWinFailureTest, EndsInAClearError) {
    TFakeDesktop kwin("kwin", GetParam().Settings);
    auto source = Probe();
    ASSERT_TRUE(source);
    try {
        source->Grab({0, 0, 5, 3}, false);
        FAIL() << "a picture came back";
    } catch (const ECaptureUnavailable& error) {
        EXPECT_TRUE(GetParam().Unavailable) << error.what();
        EXPECT_NE(std::string(error.what()).find(GetParam().Says), std::string::npos)
            << error.what();
    } catch (const EInvalidGraphic& error) {
        EXPECT_FALSE(GetParam().Unavailable) << error.what();
        EXPECT_NE(std::string(error.what()).find(GetParam().Says), std::string::npos)
            << error.what();
    }
}

// The same settings as the padded-row picture case: 5×3 pixels in 24-byte rows.
const QStringList Good{"width=5", "height=3", "stride=24", "format=4"};

// ShortData and LongData send 71 or 73 bytes where 72 are expected. A stride of 16 is shorter than
// the 5 × 4 = 20 bytes in a row. TooWide asks for 100000 × 4 = 400000 bytes in one row. Format 3
// is QImage's Indexed8. NeverAnswers ends through the probe's 1000 ms limit.
INSTANTIATE_TEST_SUITE_P(
    Answers, KWinFailureTest,
    ::testing::Values(
        TFailureCase{"Refused", Good + QStringList{"reply=refuse"}, true, "make install"},
        TFailureCase{"NeverAnswers", Good + QStringList{"reply=silent"}, true, "1 秒以内"},
        TFailureCase{"NoAttributes", Good + QStringList{"reply=noattributes"}, false, "attributes"},
        TFailureCase{"ShortData", Good + QStringList{"extra=-1"}, false, "wrong length"},
        TFailureCase{"LongData", Good + QStringList{"extra=1"}, false, "wrong length"},
        TFailureCase{"StrideShorterThanARow",
                     {"width=5", "height=3", "stride=16", "format=4"},
                     false,
                     "stride"},
        TFailureCase{"TooWide",
                     {"width=100000", "height=1", "stride=400000", "format=4"},
                     false,
                     "too large"},
        TFailureCase{"Empty", {"width=0", "height=0", "stride=0", "format=4"}, false, "empty"},
        TFailureCase{
            "PaletteFormat", {"width=5", "height=3", "stride=8", "format=3"}, false, "format"}),
    [](const auto& info) { return std::string(info.param.Name); });

}  // namespace
}  // namespace glimmo
