// Continuous capture from the frame's command on a real X server: the shots land in image
// windows of their own (an empty one first), the typed values reach Settings, and the
// dialog, though it was on the screen just before, is in no shot.
#include <gtest/gtest.h>

#include <QApplication>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "app/Main.h"
#include "capture/GrabWindow.h"
#include "capture/SnapShot.h"
#include "controls/SpinNvalEdit.h"
#include "document/Disp.h"
#include "settings/Data.h"

namespace glimmo {
namespace {

constexpr TColor Marker = RGBColor(255, 0, 255);

// Plays the user of the modal dialog: marks it in a colour no desktop has, notes where it
// is, types the two values and presses "連写".
struct TDialogUser {
    QString interval, count;
    QPoint probe;               // a screen point inside the dialog
    bool probeOnScreen = false; // the marker was in a grab while the dialog was up

    void start() {
        QTimer::singleShot(20, [this] { act(); });
    }
    void act() {
        auto* dialog = qobject_cast<TfrmSnapShot*>(QApplication::activeModalWidget());
        if (!dialog) return start();
        QPalette marked = dialog->palette();
        marked.setColor(QPalette::Window, QColor(255, 0, 255));
        dialog->setPalette(marked);
        dialog->setAutoFillBackground(true);
        EXPECT_TRUE(QTest::qWaitForWindowExposed(dialog));
        QTest::qWait(200);
        probe = dialog->mapToGlobal(QPoint(4, 4));
        probeOnScreen = GrabWindow(false, false)->Pixel(probe.x(), probe.y()) == Marker;
        dialog->numInterval->SetText(interval);
        dialog->numCount->SetText(count);
        dialog->cmdOK->click();
    }
};

class ContinuousCapture : public ::testing::Test {
protected:
    void SetUp() override {
        frame.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&frame));
        Settings.NoWait = true;
        Settings.MouseCapture = false;
        Settings.NewWindow = false;
    }
    void snap(const QString& interval, const QString& count) {
        user.interval = interval;
        user.count = count;
        user.start();
        frame.actAutoSnapExecute(frame.actAutoSnap);
    }
    TfrmMain frame;
    TDialogUser user;
};

TEST_F(ContinuousCapture, ThreeShotsThreeWindowsNoDialog) {
    TfrmDisp* empty = frame.NewWindow();
    snap(QStringLiteral("20"), QStringLiteral("3"));
    EXPECT_TRUE(frame.isVisible());
    EXPECT_EQ(Settings.Interval, 20);
    EXPECT_EQ(Settings.Count, 3);
    const QList<TfrmDisp*> windows = frame.DispWindows();
    ASSERT_EQ(windows.size(), 3);
    EXPECT_TRUE(windows.contains(empty));
    ASSERT_TRUE(user.probeOnScreen);
    const TRect screen = WindowSystem().ScreenRect();
    for (TfrmDisp* disp : windows) {
        const TBitmap& shot = disp->imgDisp->Picture();
        EXPECT_EQ(disp->Tag(), 1);
        EXPECT_EQ(shot.Width(), screen.Right - screen.Left);
        EXPECT_NE(shot.Pixel(user.probe.x(), user.probe.y()), Marker);
    }
}

TEST_F(ContinuousCapture, CountZeroTakesNoShot) {
    snap(QStringLiteral("100"), QStringLiteral("0"));
    EXPECT_TRUE(frame.isVisible());
    EXPECT_EQ(Settings.Count, 0);
    EXPECT_TRUE(frame.DispWindows().isEmpty());
}

}  // namespace
}  // namespace glimmo
