// The frame toward the desktop: ending it ends the program, its placement survives a restart,
// and the window manager shows its titles as they are.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QMdiArea>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QTest>

#include "app/Application.h"

#include "app/HelpWindow.h"
#include "app/Main.h"
#include "document/Disp.h"
#include "settings/Data.h"
#include "support/ConfigFolder.h"

namespace glimmo {
namespace {

class FrameDesktop : public ::testing::Test {
  protected:
    void SetUp() override { Settings = TSettings{}; }
    static void showAndWait(QWidget& window) {
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    }

    test::ConfigFolder config;
};

TEST_F(FrameDesktop, ClosingTheFrameClosesTheHelpWindow) {
    TfrmMain frame;
    showAndWait(frame);
    frame.mnuContentsClick();
    ASSERT_TRUE(frame.HelpWindow()->isVisible());

    ASSERT_TRUE(frame.close());
    for (QWidget* window : QApplication::topLevelWidgets())
        EXPECT_FALSE(window->isVisible()) << window->metaObject()->className();
}

// A frame closed while maximized opens maximized again, and un-maximizing returns it to
// where it was before.
TEST_F(FrameDesktop, MaximizedFrameKeepsItsNormalBoundsAcrossARestart) {
    const QRect normal(150, 130, 640, 480);
    {
        TfrmMain frame;
        frame.move(normal.topLeft());
        frame.resize(normal.size());
        showAndWait(frame);
        ASSERT_TRUE(QTest::qWaitFor([&] { return frame.pos() == normal.topLeft(); }, 5000))
            << frame.x() << "," << frame.y();
        frame.showMaximized();
        ASSERT_TRUE(QTest::qWaitFor([&] { return frame.width() > normal.width(); }, 5000));
        ASSERT_TRUE(frame.close());
    }
    EXPECT_EQ(Settings.WindowState, wsMaximized);
    EXPECT_EQ(QRect(Settings.Left, Settings.Top, Settings.Width, Settings.Height), normal);

    TfrmMain again;
    showAndWait(again);
    EXPECT_TRUE(again.isMaximized());
    again.showNormal();
    EXPECT_TRUE(QTest::qWaitFor([&] { return QRect(again.pos(), again.size()) == normal; }, 5000))
        << again.x() << "," << again.y() << " " << again.width() << "x" << again.height();
}

// Ctrl+Tab goes to the next image window and Ctrl+F4 closes the active one, as in other MDI
// programs.
TEST_F(FrameDesktop, ControlTabAndControlF4WorkOnTheImageWindows) {
    TfrmMain frame;
    showAndWait(frame);
    frame.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&frame));
    TfrmDisp* first = frame.NewWindow();
    first->AssignCapture(TBitmap(4, 3, pf32bit));
    TfrmDisp* second = frame.NewWindow();
    ASSERT_EQ(frame.ActiveDisp(), second);

    QTest::keyClick(&frame, Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_TRUE(QTest::qWaitFor([&] { return frame.ActiveDisp() == first; }, 2000));
    first->SetTag(0);  // no close question
    QTest::keyClick(&frame, Qt::Key_F4, Qt::ControlModifier);
    EXPECT_TRUE(QTest::qWaitFor([&] { return frame.DispWindows().size() == 1; }, 2000));
    EXPECT_EQ(frame.ActiveDisp(), second);
}

// A click into an image window while another program is active makes that window the
// active one: the frame's child order follows the user, not the order it had before.
TEST_F(FrameDesktop, ClickingAnImageWindowOfAnInactiveFrameActivatesIt) {
    TfrmMain frame;
    frame.setGeometry(100, 100, 760, 532);
    showAndWait(frame);
    TfrmDisp* first = frame.NewWindow();
    first->AssignCapture(TBitmap(40, 30, pf32bit));
    first->setGeometry(0, 0, 300, 200);
    TfrmDisp* second = frame.NewWindow();
    second->AssignCapture(TBitmap(40, 30, pf32bit));
    second->setGeometry(350, 0, 300, 200);
    ASSERT_EQ(frame.ActiveDisp(), second);

    for (int round = 0; round < 3; ++round) {
        TfrmDisp* target = round % 2 == 0 ? first : second;
        QWidget other;
        other.setGeometry(900, 700, 200, 100);
        other.show();
        other.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&other, 10000));
        const QPoint at = target->scbDisp->viewport()->mapToGlobal(QPoint(100, 100));
        QProcess::startDetached("xdotool", {"mousemove", QString::number(at.x()),
                                            QString::number(at.y()), "click", "1"});
        ASSERT_TRUE(QTest::qWaitForWindowActive(&frame, 10000));
        EXPECT_TRUE(QTest::qWaitFor(
            [&] {
                return frame.ActiveDisp() == target && frame.mdiArea->activeSubWindow() == target;
            },
            3000))
            << "round " << round;
        QTest::qWait(300);  // a late restoration of the old order would show now
        EXPECT_EQ(frame.ActiveDisp(), target) << "round " << round;
        EXPECT_EQ(frame.mdiArea->activeSubWindow(), target) << "round " << round;
    }
    first->SetTag(0);
    second->SetTag(0);
}

// What the window manager shows as a window's title.
QString titleOnScreen(const QWidget& window) {
    QProcess xprop;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("LC_ALL", "C.UTF-8");  // UTF-8 titles printed as they are
    xprop.setProcessEnvironment(environment);
    xprop.start("xprop", {"-id", QString::number(window.winId()), "-notype", "_NET_WM_NAME"});
    if (!xprop.waitForFinished(10000)) return {};
    const QString line = QString::fromUtf8(xprop.readAllStandardOutput()).trimmed();
    return line.section('"', 1, -2);  // _NET_WM_NAME = "..."
}

TEST_F(FrameDesktop, TitlesGetNoProgramNameAppended) {
    SetUpApplication(*qApp);
    QDialog dialog;
    dialog.setWindowTitle(QStringLiteral("環境設定"));
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    EXPECT_EQ(titleOnScreen(dialog), QStringLiteral("環境設定"));
}

// The close question and every other standard box speak the interface's language.
TEST_F(FrameDesktop, StandardButtonsSpeakJapanese) {
    InstallJapaneseTranslation(*qApp);
    QMessageBox box(QMessageBox::Warning, "Glimmo", "?",
                    QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    EXPECT_TRUE(box.button(QMessageBox::Yes)->text().startsWith("はい"));
    EXPECT_TRUE(box.button(QMessageBox::No)->text().startsWith("いいえ"));
    EXPECT_TRUE(box.button(QMessageBox::Cancel)->text().startsWith("キャンセル"));
}

}  // namespace
}  // namespace glimmo
