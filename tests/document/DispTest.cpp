/*
 * Tests the image window that shows one capture: it copies the capture, sets the scroll ranges and
 * the unsaved flag, takes its background from the settings, scrolls on wheel events, paints one
 * screen pixel per picture pixel, and asks before an unsaved window closes. Each fixture test
 * starts from default global Settings and a fresh window with a fixed title. The window is held
 * through a QPointer, so a test that closes it can see it freed once deferred deletes are flushed.
 * Tests that read the screen or need real scroll bars show the window and wait until it is exposed
 * before sending events.
 */
#include "document/Disp.h"

#include <gtest/gtest.h>

#include <QPointer>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

#include "platform/WindowSystem.h"
#include "settings/Data.h"
#include "support/ConfigFolder.h"
#include "support/MessageBoxRecorder.h"

namespace glimmo {
namespace {

// Builds a 32-bit bitmap with every pixel set to one colour. Tests use it wherever a capture's
// contents do not matter.
TBitmap capture(int width, int height, TColor color = clRed) {
    TBitmap bitmap(width, height, pf32bit);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) bitmap.SetPixel(x, y, color);
    return bitmap;
}

class ImageWindow : public ::testing::Test {
  protected:
    // The window reads the global Settings when it is constructed, so they are reset before it is
    // made.
    void SetUp() override {
        Settings = DefaultSettings();
        disp = new TfrmDisp;
        disp->setWindowTitle("無題1");
    }
    // If a test already closed and freed the window, the QPointer is null here and the delete does
    // nothing.
    void TearDown() override { delete disp.data(); }

    // A capture larger than the window, so that both bars can move.
    void showLargeCapture() {
        // A 900 by 700 capture in a 300 by 200 window leaves room for both bars to move. The
        // ASSERT inside this helper stops only the helper, so callers wrap it in
        // ASSERT_NO_FATAL_FAILURE.
        disp->AssignCapture(capture(900, 700));
        disp->resize(300, 200);
        disp->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(disp));
    }

    test::ConfigFolder config;
    // A QPointer turns null when the window deletes itself after a close, which the close tests
    // depend on.
    QPointer<TfrmDisp> disp;
};

TEST_F(ImageWindow, AssignCaptureCopiesAndSetsRangesAndFlag) {
    // TagChanged must fire exactly once for the first capture.
    QSignalSpy tagChanged(disp.data(), &TfrmDisp::TagChanged);
    EXPECT_EQ(disp->HorzRange(), 0);
    TBitmap source = capture(7, 5);
    disp->AssignCapture(source);
    source.SetPixel(0, 0, clBlue);  // the window keeps its own copy
    EXPECT_EQ(disp->imgDisp->Picture().Pixel(0, 0), clRed);
    // Each range is one more than the picture's size: a 7 by 5 capture gives 8 and 6, which leaves
    // a background column and row past the picture.
    EXPECT_EQ(disp->HorzRange(), 8);
    EXPECT_EQ(disp->VertRange(), 6);
    EXPECT_EQ(disp->Tag(), 1);
    EXPECT_EQ(tagChanged.count(), 1);

    // The flag is already 1, so a second capture keeps it at 1 and does not emit TagChanged again.
    disp->AssignCapture(capture(1, 1, clLime));  // replaces silently
    EXPECT_EQ(disp->HorzRange(), 2);
    EXPECT_EQ(disp->VertRange(), 2);
    EXPECT_EQ(disp->imgDisp->Picture().Pixel(0, 0), clLime);
    EXPECT_EQ(disp->Tag(), 1);
}

TEST_F(ImageWindow, BackgroundComesFromTheSettings) {
    Settings.BkColor = RGBColor(1, 2, 3);
    TfrmDisp other;
    // A window built after the change picks up the new colour in its own value and in its viewport
    // palette.
    EXPECT_EQ(other.BkColor(), RGBColor(1, 2, 3));
    EXPECT_EQ(other.scbDisp->viewport()->palette().color(QPalette::Window), QColor(1, 2, 3));
}

TEST(WheelBar, MiddleButtonAloneScrollsSideways) {
    const struct {
        Qt::MouseButtons buttons;
        Qt::KeyboardModifiers keys;
        Qt::Orientation bar;
    } cases[] = {
        {Qt::NoButton, Qt::NoModifier, Qt::Vertical},
        {Qt::MiddleButton, Qt::NoModifier, Qt::Horizontal},
        {Qt::MiddleButton, Qt::ControlModifier, Qt::Vertical},
        {Qt::MiddleButton, Qt::ShiftModifier, Qt::Vertical},
        {Qt::MiddleButton | Qt::LeftButton, Qt::NoModifier, Qt::Vertical},
        {Qt::NoButton, Qt::ShiftModifier, Qt::Vertical},
    };
    // Only the middle button held alone, with no modifier key, gives the horizontal bar. Any
    // modifier, or a second button held with it, falls back to the vertical bar.
    for (const auto& c : cases) EXPECT_EQ(WheelBar(c.buttons, c.keys), c.bar);
}

void sendWheel(QWidget* target, int angle, Qt::MouseButtons buttons) {
    const QPointF at(10, 10);
    // The angle goes in the vertical angle delta and the pixel delta stays empty, so only angle
    // units drive the scroll. An angle of 120 is one notch, and a negative angle scrolls down or
    // right.
    QWheelEvent event(at, target->mapToGlobal(at), QPoint(), QPoint(0, angle), buttons,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(target, &event);
}

TEST_F(ImageWindow, WheelScrollsFiftyPixelsAndClampsAtBothEnds) {
    ASSERT_NO_FATAL_FAILURE(showLargeCapture());
    QScrollBar* vertical = disp->scbDisp->verticalScrollBar();
    QScrollBar* horizontal = disp->scbDisp->horizontalScrollBar();
    QWidget* view = disp->scbDisp->viewport();

    // The bar is already at 0, so scrolling up clamps to 0 and does not go negative.
    sendWheel(view, 120, Qt::NoButton);  // up at the top
    EXPECT_EQ(vertical->value(), 0);
    sendWheel(view, -120, Qt::NoButton);
    EXPECT_EQ(vertical->value(), 50);
    sendWheel(view, -120, Qt::MiddleButton);
    EXPECT_EQ(horizontal->value(), 50);
    EXPECT_EQ(vertical->value(), 50);
    // Forty notches would be 2000 pixels, far past the end, so the bar stops at its maximum.
    for (int i = 0; i < 40; ++i) sendWheel(view, -120, Qt::NoButton);
    EXPECT_EQ(vertical->value(), vertical->maximum());
    // The maximum is the range minus the viewport height, for example 701 minus the viewport's
    // height.
    EXPECT_EQ(vertical->maximum(), disp->VertRange() - view->height());
}

// A high-resolution wheel sends one notch as eight events of 15 units: together they scroll
// one notch's 50 pixels, sideways too, and a partial notch scrolls part of the way.
TEST_F(ImageWindow, PartsOfANotchAddUpToOneNotch) {
    ASSERT_NO_FATAL_FAILURE(showLargeCapture());
    QScrollBar* vertical = disp->scbDisp->verticalScrollBar();
    QScrollBar* horizontal = disp->scbDisp->horizontalScrollBar();
    QWidget* view = disp->scbDisp->viewport();

    for (int i = 0; i < 8; ++i) sendWheel(view, -15, Qt::NoButton);
    EXPECT_EQ(vertical->value(), 50);
    for (int i = 0; i < 8; ++i) sendWheel(view, -15, Qt::MiddleButton);
    EXPECT_EQ(horizontal->value(), 50);
    for (int i = 0; i < 4; ++i) sendWheel(view, 15, Qt::NoButton);
    // Four events of +15 make half a notch, so the bar moves back 25 pixels from 50.
    EXPECT_EQ(vertical->value(), 25);
}

// The view is one pixel wider and taller than the capture: that column and row show the
// background, not whatever was on the screen before.
TEST_F(ImageWindow, TheRowAndColumnPastThePictureShowTheBackground) {
    disp->SetBkColor(RGBColor(0, 0, 255));
    disp->AssignCapture(capture(3, 2, RGBColor(255, 0, 0)));
    disp->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(disp));
    // The viewport is grabbed straight from the widget. With a 3 by 2 capture, pixel (2,1) is the
    // last picture pixel, and column 3 and row 2 are the extra background.
    const QImage shown = disp->scbDisp->viewport()->grab().toImage();
    EXPECT_EQ(shown.pixelColor(2, 1), QColor(255, 0, 0));
    EXPECT_EQ(shown.pixelColor(3, 0), QColor(0, 0, 255));
    EXPECT_EQ(shown.pixelColor(0, 2), QColor(0, 0, 255));
    EXPECT_EQ(shown.pixelColor(3, 2), QColor(0, 0, 255));
}

// A capture is shown one screen pixel for one picture pixel, also on a scaled desktop (the
// test runs once more under QT_SCALE_FACTOR=1.5). Qt reports window places in its own
// units, so the picture is looked for within a pixel or two of where they say.
TEST_F(ImageWindow, ShowsOneScreenPixelForEachPicturePixel) {
    // Every pixel gets its own colour, so a shifted or scaled copy cannot match by chance.
    TBitmap picture(7, 5, pf32bit);
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 7; ++x) picture.SetPixel(x, y, RGBColor(x * 30, y * 50, 200));
    const TColor background = RGBColor(0, 255, 0);
    disp->SetBkColor(background);
    disp->AssignCapture(picture);
    disp->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(disp));
    QWidget* view = disp->scbDisp->viewport();
    // The window position is in Qt's scaled units, so it is multiplied by the device pixel ratio
    // to find the device pixel on the screen grab.
    const QPoint corner = view->mapToGlobal(QPoint(0, 0)) * view->devicePixelRatioF();
    constexpr int Slack = 2;
    const auto shownAt = [&](const TBitmap& shown, int dx, int dy) {
        for (int y = 0; y < 6; ++y)
            for (int x = 0; x < 8; ++x) {
                const bool inside = x < 7 && y < 5;
                // The 8 by 6 block must match the 7 by 5 picture plus the background column and
                // row past it, at offset (dx, dy) inside the grab.
                if (shown.Pixel(Slack + dx + x, Slack + dy + y) !=
                    (inside ? picture.Pixel(x, y) : background))
                    return false;
            }
        return true;
    };
    const auto found = [&] {
        // Grabs the block with a margin of Slack pixels on every side, then looks for it at each
        // of the 5 by 5 possible offsets.
        const auto shown = WindowSystem().Grab({corner.x() - Slack, corner.y() - Slack,
                                                corner.x() + 8 + Slack, corner.y() + 6 + Slack},
                                               false);
        for (int dy = -Slack; dy <= Slack; ++dy)
            for (int dx = -Slack; dx <= Slack; ++dx)
                if (shownAt(*shown, dx, dy)) return true;
        return false;
    };
    // The screen can show the window late, so the grab is retried until it matches or five seconds
    // pass.
    EXPECT_TRUE(QTest::qWaitFor(found, 5000));
}

TEST_F(ImageWindow, CloseQuestionNamesTheWindowAndCancelKeepsIt) {
    disp->AssignCapture(capture(3, 2));
    disp->show();
    test::MessageBoxRecorder boxes(QMessageBox::Cancel);
    // Cancel makes close() return false, and the window stays open and unsaved with its capture
    // intact.
    EXPECT_FALSE(disp->close());
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].text, "無題1は変更されています。保存しますか？");
    EXPECT_EQ(boxes.shown[0].title, "Glimmo");
    EXPECT_EQ(boxes.shown[0].icon, QMessageBox::Warning);
    EXPECT_EQ(boxes.shown[0].buttons, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    // The QPointer is still set, so the window was not deleted.
    ASSERT_TRUE(disp);
    EXPECT_TRUE(disp->isVisible());
    EXPECT_EQ(disp->Tag(), 1);
    EXPECT_EQ(disp->imgDisp->Picture().Width(), 3);
}

TEST_F(ImageWindow, NoDiscardsTheCaptureAndAnEmptyWindowClosesWithoutAQuestion) {
    disp->AssignCapture(capture(3, 2));
    disp->show();
    test::MessageBoxRecorder boxes(QMessageBox::No);
    EXPECT_TRUE(disp->close());
    // The window deletes itself later, so posted deferred deletes are flushed before the QPointer
    // is checked.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(disp);  // freed, not hidden

    // A window that never got a capture has nothing unsaved, so it closes without a box, and the
    // count stays at the one box from the first window.
    disp = new TfrmDisp;
    disp->show();
    EXPECT_TRUE(disp->close());
    EXPECT_EQ(boxes.shown.size(), 1u);
}

}  // namespace
}  // namespace glimmo
