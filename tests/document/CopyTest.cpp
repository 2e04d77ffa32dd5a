// The clipboard copy as other programs see it: read back through the real X clipboard
// with xclip, judged by Qt's BMP and PNG readers and pngcheck.
#include <gtest/gtest.h>
#include <xcb/xcb.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QPointer>

#include "dib/GmDIB.h"
#include "dib/GmDIBErrors.h"
#include "document/ClipboardDIB.h"
#include "document/ClipboardHandOver.h"
#include "document/Disp.h"
#include "document/DispCopy.h"
#include "platform/XcbHandles.h"
#include "settings/Data.h"
#include "support/ClipboardReader.h"
#include "support/ConfigFolder.h"
#include "support/FakeScreen.h"
#include "support/MessageBoxRecorder.h"
#include "support/PngTestSupport.h"

namespace glimmo {
namespace {

// Odd width (row padding), no symmetry, a few colours plus a gradient row.
TBitmap knownCapture() {
    // Blue 7×5 ground with red at x=1 for rows 0–3 and at x=2..4 in row 0, so the picture is
    // neither mirror- nor flip-symmetric and a row or column swap shows up in the pixel checks.
    TBitmap bitmap(7, 5, pf32bit);
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 7; ++x) bitmap.SetPixel(x, y, clBlue);
    for (int y = 0; y < 4; ++y) bitmap.SetPixel(1, y, clRed);
    for (int x = 2; x < 5; ++x) bitmap.SetPixel(x, 0, clRed);
    bitmap.SetPixel(2, 2, clWhite);
    // Bottom row is a gradient within 0..255 for every x, e.g. x=6 gives RGB(240, 75, 42).
    for (int x = 0; x < 7; ++x) bitmap.SetPixel(x, 4, RGBColor(x * 40, 255 - x * 30, x * 7));
    return bitmap;
}

// Builds the block the clipboard is expected to carry by running the same conversion on its own;
// the BMP read back must equal this block once its 14-byte file header is cut off.
QByteArray blockOf(const TBitmap& capture, int depth) {
    auto dib = ConvertForClipboard(capture, depth);
    unsigned format = 0;
    HGLOBAL block;
    HPALETTE palette;
    dib->SaveToClipboardFormat(format, block, palette);
    EXPECT_EQ(format, CF_DIB);
    EXPECT_EQ(palette, nullptr);
    return QByteArray(reinterpret_cast<const char*>(block->data()),
                      static_cast<qsizetype>(block->size()));
}

class ClipboardCopy : public ::testing::Test {
  protected:
    // Each test starts from default settings and one window holding the known capture.
    void SetUp() override {
        Settings = DefaultSettings();
        disp = new TfrmDisp;
        disp->setWindowTitle("無題1");
        disp->AssignCapture(capture);
    }
    void TearDown() override {
        // The QPointer is null if the window was already destroyed, so deleting it twice cannot
        // happen; clearing the clipboard keeps one test's copy from reaching the next.
        delete disp.data();
        QGuiApplication::clipboard()->clear();
    }

    test::ConfigFolder config;
    TBitmap capture = knownCapture();
    QPointer<TfrmDisp> disp;
};

// Each depth goes through one copy, then the BMP and PNG targets are read back and checked against
// each other and against the capture.
TEST_F(ClipboardCopy, EachDepthPastesAsBitmapAndPng) {
    const struct {
        int depth;
        uint32_t maxColors;
    } cases[] = {{1, 2}, {4, 16}, {8, 256}, {24, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.depth);
        disp->CopyToClipboard(c.depth);

        const QStringList targets = test::ClipboardTargets();
        ASSERT_TRUE(targets.contains("image/png") && targets.contains("image/bmp"))
            << targets.join(' ').toStdString();
        // PNG must come before BMP in the offered target list.
        EXPECT_LT(targets.indexOf("image/png"), targets.indexOf("image/bmp"));
        for (const QString& target : targets)  // nothing of Qt's own image encodings
            EXPECT_TRUE(target == "image/png" || target == "image/bmp" || target == "TARGETS" ||
                        target == "MULTIPLE" || target == "TIMESTAMP" || target == "SAVE_TARGETS")
                << target.toStdString();

        const test::ClipboardRead bmp = test::ReadClipboard("image/bmp");
        ASSERT_TRUE(bmp.ok);
        // The BMP must be the DIB's own block behind a file header, not a re-encoding by another
        // library.
        EXPECT_EQ(bmp.data.mid(14), blockOf(capture, c.depth));  // the DIB's own block
        const test::BitmapFileInfo info = test::ParseBitmapFile(bmp.data);
        EXPECT_EQ(info.fileSize, static_cast<uint32_t>(bmp.data.size()));
        EXPECT_EQ(info.headerSize, 40u);
        EXPECT_EQ(info.width, 7);
        EXPECT_EQ(info.height, 5);
        EXPECT_EQ(info.bitCount, c.depth);
        EXPECT_LE(info.colorsUsed, c.maxColors);
        // Pixels start right after the file header, the 40-byte info header and the colour table:
        // for 8 bits with 256 colours that is 14+40+1024 = 1078, and for 24 bits, where colorsUsed
        // must be 0, it is 54.
        EXPECT_EQ(info.offBits, 14 + 40 + 4 * info.colorsUsed);
        if (c.depth == 1) {
            ASSERT_EQ(info.colorsUsed, 2u);
            EXPECT_EQ(test::ColorTable(bmp.data, 2), (std::vector<uint32_t>{0x000000, 0xFFFFFF}));
        }

        const test::DecodedPicture fromBmp = test::Decoded(bmp.data, "BMP");
        ASSERT_EQ(fromBmp.width, 7);
        ASSERT_EQ(fromBmp.height, 5);
        // Exact pixel equality is only checked at 24 bits; lower depths may map colours to a
        // palette.
        if (c.depth == 24)
            for (int y = 0; y < 5; ++y)
                for (int x = 0; x < 7; ++x) {
                    const TColor pixel = capture.Pixel(x, y);
                    ASSERT_EQ(fromBmp.pixels[y * 7 + x],
                              qRgb(GetRValue(pixel), GetGValue(pixel), GetBValue(pixel)))
                        << x << "," << y;
                }

        const test::ClipboardRead png = test::ReadClipboard("image/png");
        ASSERT_TRUE(png.ok);
        const std::vector<uint8_t> pngBytes(png.data.begin(), png.data.end());
        EXPECT_EQ(test::PngCheckFailure(pngBytes), "");
        // The first PNG chunk is IHDR, whose data byte 9 is the colour type: 2 is truecolour, 3 is
        // indexed.
        EXPECT_EQ(test::ParseChunks(pngBytes)[0].data[9], c.depth == 24 ? 2 : 3);  // colour type
        EXPECT_TRUE(test::Decoded(png.data, "PNG") == fromBmp);
    }
}

// A copy from a second window must drop the first copy's data object while leaving the first
// window's state, picture and unsaved status untouched.
TEST_F(ClipboardCopy, SecondCopyReplacesTheFirstAndLeavesTheWindowAlone) {
    TfrmDisp other;
    other.AssignCapture(capture);
    disp->CopyToClipboard(8);
    QPointer<const QMimeData> first = QGuiApplication::clipboard()->mimeData();
    other.CopyToClipboard(1);
    EXPECT_TRUE(first.isNull());  // the first copy's DIB went with it
    EXPECT_EQ(test::ParseBitmapFile(test::ReadClipboard("image/bmp").data).bitCount, 1);

    EXPECT_EQ(disp->Tag(), 1);
    EXPECT_EQ(disp->imgDisp->Picture().Pixel(1, 0), clRed);
    // Answering Cancel makes the close query return false after exactly one question.
    test::MessageBoxRecorder boxes(QMessageBox::Cancel);
    EXPECT_FALSE(disp->FormCloseQuery());  // closing still asks
    EXPECT_EQ(boxes.shown.size(), 1u);
}

// The injected conversion records whether the previous clipboard DIB was already gone when it ran,
// then throws.
TEST_F(ClipboardCopy, FailedConversionLeavesTheClipboardEmpty) {
    disp->CopyToClipboard(24);
    QPointer<const TClipboardDIB> first =
        qobject_cast<const TClipboardDIB*>(QGuiApplication::clipboard()->mimeData());
    ASSERT_FALSE(first.isNull());
    bool firstFreedBeforeConversion = false;
    SetClipboardConversion([&](const TBitmap&, int) -> std::unique_ptr<TGmDIB> {
        firstFreedBeforeConversion = first.isNull() || first->DIB() == nullptr;
        throw EGmDIBError("TGmDIB.SetPixelFormat: injected failure");
    });
    EXPECT_THROW(disp->CopyToClipboard(8), EGmDIBError);
    // Runs after EXPECT_THROW has caught the exception, so later copies use the normal conversion
    // again.
    SetClipboardConversion({});
    EXPECT_TRUE(firstFreedBeforeConversion);
    // After the failure nothing at all is offered, not even the old 24-bit copy.
    EXPECT_TRUE(test::ClipboardTargets().isEmpty());
    EXPECT_FALSE(test::ReadClipboard("image/bmp").ok);
    EXPECT_EQ(disp->Tag(), 1);
}

// A clipboard manager that claims the selection and then never answers (xfce4-clipman
// behaves so): the hand-over at exit must give up rather than hold the program.
TEST_F(ClipboardCopy, HandOverGivesUpWithoutAnAnsweringManager) {
    disp->CopyToClipboard(24);
    // With no CLIPBOARD_MANAGER owner the hand-over returns at once.
    EXPECT_EQ(HandOverClipboard(300), THandOverResult::NoManager);

    int screenNumber = 0;
    // A second connection of the test's own plays the manager: it owns the selection but never
    // reads or answers its events.
    TXcbConnection silent(xcb_connect(nullptr, &screenNumber));
    ASSERT_EQ(xcb_connection_has_error(silent.get()), 0);
    const xcb_screen_t* screen = ScreenOf(silent.get(), screenNumber);
    ASSERT_NE(screen, nullptr);
    const xcb_window_t window = xcb_generate_id(silent.get());
    // A 1×1 input-only window is enough to own a selection.
    xcb_create_window(silent.get(), 0, window, screen->root, 0, 0, 1, 1, 0,
                      XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, 0, nullptr);
    const xcb_atom_t manager = InternAtom(silent.get(), "CLIPBOARD_MANAGER");
    ASSERT_NE(manager, xcb_atom_t{XCB_ATOM_NONE});
    xcb_set_selection_owner(silent.get(), window, manager, XCB_CURRENT_TIME);
    // A reply that follows the request: the server has made the window the owner.
    TXcbReply<xcb_get_selection_owner_reply_t> owner(xcb_get_selection_owner_reply(
        silent.get(), xcb_get_selection_owner(silent.get(), manager), nullptr));

    // The manager exists but never replies, so the hand-over must stop at its 300 limit.
    EXPECT_EQ(HandOverClipboard(300), THandOverResult::TimedOut);
    EXPECT_FALSE(test::ClipboardTargets().isEmpty());  // the copy itself is still there
}

// The window system speaks to the manager, and only for a clipboard that this program owns;
// its answer comes back as it is.
TEST_F(ClipboardCopy, HandOverGoesThroughTheWindowSystem) {
    TFakeScreen fake(8, 8);
    // The fake window system answers Refused and counts how often a save is requested.
    fake->ClipboardManager = THandOverResult::Refused;
    // Before any copy the program does not own the clipboard, so no save request is made.
    EXPECT_EQ(HandOverClipboard(300), THandOverResult::NotOwner);
    EXPECT_EQ(fake->ClipboardSaveCount, 0);
    disp->CopyToClipboard(24);
    // After a copy the request goes out once and the fake's answer is returned unchanged.
    EXPECT_EQ(HandOverClipboard(300), THandOverResult::Refused);
    EXPECT_EQ(fake->ClipboardSaveCount, 1);
}

}  // namespace
}  // namespace glimmo
