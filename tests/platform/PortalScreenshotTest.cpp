// The desktop portal's screenshot source against a fake portal on a private bus: the call
// it makes, the shot read exactly and its file removed, and the endings that give no
// picture: refusal, silence, a file that is not the portal's to remove, the cursor.
#include "platform/PortalScreenshot.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "FakeDesktop.h"
#include "FakePixels.h"

namespace glimmo {
namespace {

// Time limit handed to every probe below; the silent-portal failure case waits out this limit
// before its Grab gives up.
const int AnswerLimitMs = 1000;

// Records a non-fatal failure when no source comes back but still returns it, so each caller
// follows with ASSERT_TRUE to stop before dereferencing a null source.
std::unique_ptr<TScreenSource> Probe() {
    auto source = ProbePortalScreenshot(AnswerLimitMs);
    EXPECT_NE(source, nullptr);
    return source;
}

// The fake's shot has pixel (x, y) made of its bytes 3x, 3x + 1, 3x + 2 of row y.
void ExpectShot(const TBitmap& bitmap, const TRect& area) {
    // Sizes are asserted first so the loop never reads past a scan line. The area is left, top,
    // right, bottom: {2, 1, 6, 4} must give a 4 x 3 bitmap.
    ASSERT_EQ(bitmap.Width(), area.Width());
    ASSERT_EQ(bitmap.Height(), area.Height());
    for (int y = 0; y < area.Height(); ++y)
        for (int x = 0; x < area.Width(); ++x) {
            // Four bytes per pixel, stored with the fake's first byte at index 2 and its third at
            // index 0. For area {2, 1, 6, 4}, pixel (0, 0) is compared with row 1, bytes 6, 7 and
            // 8, which shows the grab is cut from the shot and not scaled.
            const uint8_t* pixel = bitmap.ScanLine(y) + size_t{4} * x;
            const int row = area.Top + y, at = 3 * (area.Left + x);
            ASSERT_EQ(pixel[2], FakePixelByte(row, at)) << x << "," << y;
            ASSERT_EQ(pixel[1], FakePixelByte(row, at + 1)) << x << "," << y;
            ASSERT_EQ(pixel[0], FakePixelByte(row, at + 2)) << x << "," << y;
        }
}

// No TFakeDesktop exists in this test, so nothing answers on the bus and the probe returns null.
TEST(PortalScreenshotTest, NoPortalOnTheBusProbesNothing) {
    EXPECT_EQ(ProbePortalScreenshot(AnswerLimitMs), nullptr);
}

TEST(PortalScreenshotTest, TakesAShotWithoutDialogReadsItExactlyAndRemovesTheFile) {
    TFakeDesktop portal("portal", {"code=0", "width=7", "height=5"});
    auto source = Probe();
    ASSERT_TRUE(source);
    EXPECT_FALSE(source->DrawsCursor());
    ExpectShot(*source->Grab({0, 0, 7, 5}, false), {0, 0, 7, 5});
    // The second grab is a sub-rectangle of the same 7 x 5 shot.
    ExpectShot(*source->Grab({2, 1, 6, 4}, false), {2, 1, 6, 4});
    // The portal's file is gone after the grabs read it.
    EXPECT_FALSE(QFile::exists(QDir(portal.Folder()).filePath("Screenshot.png")));
    const QStringList calls = portal.Calls();
    // Two grabs, two requests: each Grab asks the portal exactly once.
    ASSERT_EQ(calls.size(), 2);
    for (const QString& call : calls)
        EXPECT_TRUE(call.contains(
            QRegularExpression("^Screenshot parent='' handle_token=glimmo\\w+ interactive=false "
                               "modal=false$")))
            << call.toStdString();
    EXPECT_NE(calls[0], calls[1]) << "each request needs a token of its own";
}

TEST(PortalScreenshotTest, CannotIncludeTheCursorAndSaysSoWithoutAsking) {
    TFakeDesktop portal("portal", {"code=0", "width=7", "height=5"});
    auto source = Probe();
    ASSERT_TRUE(source);
    // The inner catch checks the message and then rethrows, so EXPECT_THROW still sees the
    // exception type.
    EXPECT_THROW(
        try {
            source->Grab({0, 0, 7, 5}, true);
        } catch (const ECaptureUnavailable& error) {
            EXPECT_STREQ(error.what(), PortalNoCursorReason);
            throw;
        },
        ECaptureUnavailable);
    // The cursor request is refused before anything reaches the portal.
    EXPECT_TRUE(portal.Calls().isEmpty());
}

TEST(PortalScreenshotTest, NeverFollowsALinkNorRemovesWhatItNames) {
    const QTemporaryDir folder;
    const QString target = folder.filePath("kept.png"), link = folder.filePath("shot.png");
    // A real image at the target, a symlink to it, and the portal's answer naming the link.
    ASSERT_TRUE(QImage(3, 3, QImage::Format_RGB32).save(target));
    ASSERT_TRUE(QFile::link(target, link));
    TFakeDesktop portal("portal", {"code=0", "uri=file://" + link});
    auto source = Probe();
    ASSERT_TRUE(source);
    // The source refuses to open through the link rather than reading the image behind it.
    EXPECT_THROW(source->Grab({0, 0, 3, 3}, false), EFOpenError);
    // Neither the linked-to file nor the link itself is removed.
    EXPECT_TRUE(QFile::exists(target));
    EXPECT_TRUE(QFileInfo(link).isSymLink());
}

// Name becomes the test's suffix, Settings configure the fake, and Says must appear somewhere in
// the error text.
struct TFailureCase {
    const char* Name;
    QStringList Settings;
    const char* Says;
};

class PortalFailureTest : public ::testing::TestWithParam<TFailureCase> {};

TEST_P(PortalFailureTest, GivesNoPictureAndSaysWhy) {
    TFakeDesktop portal("portal", GetParam().Settings);
    auto source = Probe();
    ASSERT_TRUE(source);
    try {
        source->Grab({0, 0, 7, 5}, false);
        FAIL() << "a picture came back";
    } catch (const Exception& error) {
        EXPECT_NE(std::string(error.what()).find(GetParam().Says), std::string::npos)
            << error.what();
    }
}

// Each Name must be unique and made of identifier characters, since the lambda turns it into the
// test name.
INSTANTIATE_TEST_SUITE_P(
    Answers, PortalFailureTest,
    ::testing::Values(
        TFailureCase{"Refused", {"code=1"}, "「許可」"},
        TFailureCase{"EndedOtherwise", {"code=2"}, "途中で終えました"},
        TFailureCase{"NeverAnswers", {"reply=silent"}, "1 秒以内"},
        TFailureCase{"NotALocalFile", {"code=0", "uri=https://example.org/a.png"}, "no local file"},
        TFailureCase{"NotARegularFile", {"code=0", "uri=file:///dev/null"}, "regular file"}),
    [](const auto& info) { return std::string(info.param.Name); });

}  // namespace
}  // namespace glimmo
