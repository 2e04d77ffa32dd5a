// The frame's capture commands on a real X server: the frame and its image windows never
// appear in a capture, even with NoWait; the captures go where NewWindow says; a cancelled
// overlay leaves the image window as it was; a capture reaches its window without a copy.
#include <gtest/gtest.h>

#include <QApplication>
#include <QPointer>
#include <QProcess>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <cstring>

#include "app/Main.h"
#include "capture/FullScreen.h"
#include "document/Disp.h"
#include "settings/Data.h"
#include "support/XSupport.h"
#include "toolkit/PixelBuffer.h"

namespace glimmo {
namespace {

// Sends input once the overlay is up and has the keyboard, however long the hiding took.
void WhenOverlayShown(const QStringList& xdotool) {
    QTimer::singleShot(20, [xdotool] {
        auto* overlay = qobject_cast<TfrmScreen*>(QApplication::activeModalWidget());
        if (!overlay || !overlay->isVisible()) return WhenOverlayShown(xdotool);
        const QPointer<TfrmScreen> shown(overlay);
        XdotoolWhen([shown] { return shown && shown->isActiveWindow(); }, xdotool);
        QTimer::singleShot(10000, overlay, &QDialog::reject);  // never hang
    });
}

class FrameCapture : public ::testing::Test {
  protected:
    void SetUp() override {
        windows = std::make_unique<TTestWindows>(QStringList{"Red one:ff0000:200x150+100+100"});
        red = windows->Find("Red one");
        ASSERT_TRUE(ActivateAndWait(red));
        frame = std::make_unique<TfrmMain>();  // loads the settings
        Settings.NoWait = true;
        Settings.Wait = 0;
        Settings.MouseCapture = false;
        Settings.NewWindow = false;
        Settings.ShowHint = false;
        frame->setGeometry(50, 50, 760, 532);  // over the red window
        frame->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(frame.get()));
        frame->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(frame.get(), 10000));
    }
    void TearDown() override {
        for (TfrmDisp* disp : frame->DispWindows()) disp->SetTag(0);
        frame.reset();
        windows.reset();
    }

    std::unique_ptr<TTestWindows> windows;
    uint32_t red = 0;
    std::unique_ptr<TfrmMain> frame;
};

TEST_F(FrameCapture, FullScreenNeverHoldsTheFrame) {
    const TRect client = windows->ClientRect(red);
    for (int attempt = 0; attempt < 3; ++attempt) {
        const uint64_t blocks = PixelBlocksAllocated();
        frame->actFull->trigger();
        // The grab's bitmap is the only pixel memory made: the window keeps that very one.
        EXPECT_EQ(PixelBlocksAllocated() - blocks, 1u) << "attempt " << attempt;
        ASSERT_TRUE(frame->isVisible());
        TfrmDisp* disp = frame->ActiveDisp();
        ASSERT_NE(disp, nullptr);
        const TBitmap& shot = disp->imgDisp->Picture();
        ASSERT_EQ(shot.Width(), 1920);
        // The whole red client area, which the frame covered a moment before.
        int wrong = 0;
        for (int y = client.Top; y < client.Bottom; ++y)
            for (int x = client.Left; x < client.Right; ++x)
                wrong += shot.Pixel(x, y) != RGBColor(255, 0, 0);
        EXPECT_EQ(wrong, 0) << "attempt " << attempt;
        EXPECT_EQ(disp->Tag(), 1);
        EXPECT_EQ(disp->HorzRange(), 1921);
        EXPECT_EQ(disp->VertRange(), 1081);
    }
    EXPECT_EQ(frame->DispWindows().size(), 1);  // NewWindow off: the capture was replaced
}

TEST_F(FrameCapture, ActiveWindowIsTheOneBelowTheFrame) {
    frame->actActiveWindow->trigger();
    const TBitmap& shot = frame->ActiveDisp()->imgDisp->Picture();
    const TRect rect = windows->FrameRect(red);
    EXPECT_EQ(shot.Width(), rect.Width());
    EXPECT_EQ(shot.Height(), rect.Height());
    const TRect client = windows->ClientRect(red);
    EXPECT_EQ(shot.Pixel(client.Left - rect.Left + 3, client.Top - rect.Top + 3),
              RGBColor(255, 0, 0));
}

TEST_F(FrameCapture, NewWindowRoutesEachCaptureToAWindowOfItsOwn) {
    Settings.NewWindow = true;
    frame->actFull->trigger();
    // The frame is back in front before the user's next command.
    ASSERT_TRUE(QTest::qWaitForWindowActive(frame.get(), 10000));
    frame->actFull->trigger();
    ASSERT_TRUE(QTest::qWaitForWindowActive(frame.get(), 10000));
    const auto windowsNow = frame->DispWindows();
    ASSERT_EQ(windowsNow.size(), 2);
    EXPECT_EQ(windowsNow[0]->windowTitle(), "無題2");
    EXPECT_EQ(windowsNow[1]->Tag(), 1);
}

TEST_F(FrameCapture, CancelledOverlaysLeaveOneEmptyWindow) {
    Settings.NewWindow = true;
    WhenOverlayShown({"mousemove", "700", "600", "key", "Escape"});
    frame->actBorder->trigger();
    WhenOverlayShown({"mousemove", "700", "600", "click", "3"});
    frame->actBorder->trigger();
    ASSERT_EQ(frame->DispWindows().size(), 1);
    EXPECT_EQ(frame->ActiveDisp()->Tag(), 0);
    EXPECT_TRUE(frame->ActiveDisp()->imgDisp->Picture().Empty());
    EXPECT_TRUE(frame->isVisible());
}

TEST_F(FrameCapture, CancelKeepsTheCaptureThatWasThere) {
    frame->actFull->trigger();
    TfrmDisp* disp = frame->ActiveDisp();
    const TBitmap before = disp->imgDisp->Picture();
    WhenOverlayShown({"mousemove", "700", "600", "key", "Escape"});
    frame->actControl->trigger();
    ASSERT_EQ(frame->DispWindows().size(), 1);
    const TBitmap& after = frame->ActiveDisp()->imgDisp->Picture();
    EXPECT_EQ(after.Width(), before.Width());
    EXPECT_EQ(
        std::memcmp(after.Bits(), before.Bits(), size_t(before.BytesPerLine()) * before.Height()),
        0);
    EXPECT_EQ(disp->Tag(), 1);
}

TEST_F(FrameCapture, ControlPickThroughTheFrame) {
    const TRect client = windows->ClientRect(red);
    WhenOverlayShown({"mousemove", QString::number(client.Left + 20),
                      QString::number(client.Top + 30), "click", "1"});
    frame->actWindow->trigger();
    const TBitmap& shot = frame->ActiveDisp()->imgDisp->Picture();
    EXPECT_EQ(shot.Width(), windows->FrameRect(red).Width());
    EXPECT_EQ(frame->ActiveDisp()->Tag(), 1);
}

// The second click of a double click arrives while the frame steps aside: it must neither
// start a capture of its own nor bring the frame back into the first one's picture.
TEST_F(FrameCapture, DoubleClickOnTheFullScreenButtonTakesOneShotWithoutTheFrame) {
    Settings.NewWindow = true;  // a second capture would show as a second window
    const TRect client = windows->ClientRect(red);
    QWidget* button = frame->ToolBar1->widgetForAction(frame->actFull);
    ASSERT_NE(button, nullptr);
    const QPoint at = button->mapToGlobal(button->rect().center());
    QProcess::startDetached("xdotool",
                            {"mousemove", QString::number(at.x()), QString::number(at.y()), "click",
                             "--repeat", "2", "--delay", "5", "1"});
    ASSERT_TRUE(QTest::qWaitFor([&] { return !frame->DispWindows().isEmpty(); }, 10000));
    // No condition marks a capture that never starts: time enough for one to show.
    Settle(1500);

    ASSERT_EQ(frame->DispWindows().size(), 1);
    const TBitmap& shot = frame->ActiveDisp()->imgDisp->Picture();
    int wrong = 0;
    for (int y = client.Top; y < client.Bottom; ++y)
        for (int x = client.Left; x < client.Right; ++x)
            wrong += shot.Pixel(x, y) != RGBColor(255, 0, 0);
    EXPECT_EQ(wrong, 0);
}

}  // namespace
}  // namespace glimmo
