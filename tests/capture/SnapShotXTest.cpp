// Continuous capture from the frame's command on a real X server: the shots land in image
// windows of their own (an empty one first), the typed values reach Settings, and the
// dialog, though it was on the screen just before, is in no shot, even over a window that
// has to repaint what it covered.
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
// is with its window-manager frame, types the two values and presses "連写".
struct TDialogUser {
    QString interval, count;
    QRect place;                  // screen rectangle of the dialog and its frame
    bool markerOnScreen = false;  // the marker was in a grab while the dialog was up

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
        const QPoint inside = dialog->mapToGlobal(QPoint(4, 4));
        // The marked background is on the screen after the dialog's next repaint.
        markerOnScreen = QTest::qWaitFor(
            [&] { return GrabWindow(false, false)->Pixel(inside.x(), inside.y()) == Marker; },
            10000);
        place = dialog->frameGeometry();
        dialog->numInterval->SetText(interval);
        dialog->numCount->SetText(count);
        dialog->cmdOK->click();
    }
};

int differingPixels(const TBitmap& shot, const TBitmap& bare, const QRect& area) {
    EXPECT_EQ(shot.Width(), bare.Width());
    EXPECT_EQ(shot.Height(), bare.Height());
    int differing = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            differing += shot.Pixel(x, y) != bare.Pixel(x, y);
    return differing;
}

class ContinuousCapture : public ::testing::Test {
  protected:
    void SetUp() override {
        // A window of ours under the dialog: it must repaint what the dialog covered,
        // which only happens while events are processed.
        QPalette green = backdrop.palette();
        green.setColor(QPalette::Window, Qt::green);
        backdrop.setPalette(green);
        backdrop.setAutoFillBackground(true);
        backdrop.setGeometry(frame.geometry());
        backdrop.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&backdrop));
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
    QWidget backdrop;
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
    ASSERT_TRUE(user.markerOnScreen);
    // What lies under the dialog when neither it nor the frame is there.
    frame.hide();
    HideAndSettle(frame);
    const std::unique_ptr<TBitmap> bare = GrabWindow(false, false);
    for (TfrmDisp* disp : windows) {
        EXPECT_EQ(disp->Tag(), 1);
        EXPECT_EQ(differingPixels(disp->imgDisp->Picture(), *bare, user.place), 0);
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
