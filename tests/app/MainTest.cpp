/*
 * Tests the main frame built against a fresh config folder. A recorder captures every message box
 * instead of showing it and returns a chosen answer, Cancel unless a test changes it. The global
 * Settings is reset before each test, and the store a test prepares is read when the frame is
 * constructed. What the frame writes on close is read back through SettingsFilePath with
 * QSettings, so a test sees both the live values and the stored ones.
 */
#include "app/Main.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMdiArea>
#include <QMenu>
#include <QSettings>
#include <QTest>
#include <QToolBar>
#include <QWindow>

#include "document/Disp.h"
#include "settings/Data.h"
#include "support/ConfigFolder.h"
#include "support/FakeScreen.h"
#include "support/MessageBoxRecorder.h"

namespace glimmo {
namespace {

class Frame : public ::testing::Test {
  protected:
    // Settings is shared program state; resetting it keeps toggles and values from one test out of
    // the next.
    void SetUp() override { Settings = TSettings{}; }

    // Raw ini lines go into the config folder; they take effect only for frames constructed
    // afterwards.
    void storeLines(const QByteArray& lines) { ASSERT_TRUE(config.storeLines(lines)); }
    void showFrame(TfrmMain& frame) {
        frame.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&frame));
    }
    // A 4x3 image is enough to make the window count as holding a capture.
    TfrmDisp* newCapture(TfrmMain& frame) {
        TfrmDisp* disp = frame.NewWindow();
        disp->AssignCapture(TBitmap(4, 3, pf32bit));
        return disp;
    }
    QStringList windowMenuItems(TfrmMain& frame) {
        QStringList texts;
        // The Window menu starts with five fixed entries; only the per-window items
        // BuildWindowMenu adds are returned.
        for (QAction* item : frame.mnuWindow->actions().mid(5)) texts << item->text();
        return texts;
    }

    test::ConfigFolder config;
    // With Cancel as the default answer, any close question stops the close unless the test
    // answers otherwise.
    test::MessageBoxRecorder boxes{QMessageBox::Cancel};
};

TEST_F(Frame, FirstRunOpensAtTheDesignedBoundsAndClosingWritesEveryValue) {
    TfrmMain frame;
    EXPECT_EQ(frame.pos(), QPoint(249, 82));
    EXPECT_EQ(frame.size(), QSize(760, 532));
    EXPECT_TRUE(frame.actMouseCapture->isChecked());
    showFrame(frame);
    ASSERT_TRUE(frame.close());

    QSettings store(SettingsFilePath(), QSettings::IniFormat);
    store.beginGroup("Glimmo");
    // Closing writes every value, not only changed ones, so this count has to grow with each new
    // setting.
    EXPECT_EQ(store.childKeys().size(), 29);
    EXPECT_EQ(store.value("Left").toInt(), frame.x());
    EXPECT_EQ(store.value("Width").toInt(), frame.width());
    EXPECT_EQ(store.value("WindowState").toString(), "0");
    EXPECT_TRUE(boxes.shown.empty());
}

TEST_F(Frame, StoredPlacementIsRestored) {
    storeLines("Left=100\nTop=120\nWidth=640\nHeight=480\nWindowState=0\n");
    TfrmMain frame;
    EXPECT_EQ(frame.pos(), QPoint(100, 120));
    EXPECT_EQ(frame.size(), QSize(640, 480));

    // WindowState 2 opens maximized while pos still reports the stored normal place.
    storeLines("Left=100\nTop=120\nWidth=640\nHeight=480\nWindowState=2\n");
    TfrmMain maximized;
    EXPECT_TRUE(maximized.windowState() & Qt::WindowMaximized);
    EXPECT_EQ(maximized.pos(), QPoint(100, 120));  // its normal place, for un-maximizing
}

// The bad colour is reported once by name and falls back to clWhite, and the values after it are
// still read.
TEST_F(Frame, UnreadableStoredValueIsReportedOnceAndTheFrameGoesOn) {
    storeLines("BkColor=purple-ish\nLeft=100\nTop=120\nWidth=640\nHeight=480\n");
    TfrmMain frame;
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_TRUE(boxes.shown[0].text.contains("BkColor"));
    EXPECT_EQ(Settings.BkColor, clWhite);
    EXPECT_EQ(frame.pos(), QPoint(100, 120));
}

TEST_F(Frame, NewWindowNumbersWhenAllHoldCapturesAndReusesTheLastEmptyOne) {
    TfrmMain frame;
    showFrame(frame);
    TfrmDisp* first = newCapture(frame);
    TfrmDisp* second = newCapture(frame);
    TfrmDisp* third = newCapture(frame);
    EXPECT_EQ(first->windowTitle(), "無題1");
    EXPECT_EQ(third->windowTitle(), "無題3");
    EXPECT_EQ(frame.DispWindows(), QList<TfrmDisp*>({third, second, first}));

    TfrmDisp* fourth = frame.NewWindow();  // empty, active
    EXPECT_EQ(fourth->windowTitle(), "無題4");
    // A 0 tag makes the window count as empty.
    second->SetTag(0);  // as after a failed save
    // Child order 4, 3, 2, 1: the empty window met first from the end is 無題2.
    EXPECT_EQ(frame.NewWindow(), second);
    EXPECT_EQ(frame.ActiveDisp(), second);
    // Reusing a window takes no new number, so the count stays at 4.
    EXPECT_EQ(frame.UntitledCount, 4);
}

TEST_F(Frame, ActiveWindowSurvivesHidingTheFrame) {
    TfrmMain frame;
    showFrame(frame);
    newCapture(frame);
    TfrmDisp* second = newCapture(frame);
    QWidget other;
    // Two rounds, so a restore that works only once would fail the second time.
    for (int round = 0; round < 2; ++round) {
        frame.hide();  // as around every capture
        ASSERT_TRUE(QTest::qWaitFor([&] { return !frame.windowHandle()->isExposed(); }, 10000));
        showFrame(frame);
        other.show();
        other.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&other, 10000));
        frame.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&frame, 10000));
        // Qt re-activates the children one after the other; the frame's own order wins.
        EXPECT_TRUE(
            QTest::qWaitFor([&] { return frame.mdiArea->activeSubWindow() == second; }, 10000));
        EXPECT_EQ(frame.ActiveDisp(), second);
        EXPECT_EQ(frame.mdiArea->activeSubWindow(), second);
    }
}

TEST_F(Frame, WindowMenuListsTheWindowsInChildOrder) {
    TfrmMain frame;
    showFrame(frame);
    // With no windows the menu gets no items and mnuVar stays hidden.
    frame.BuildWindowMenu();
    EXPECT_TRUE(windowMenuItems(frame).isEmpty());
    EXPECT_FALSE(frame.mnuVar->isVisible());

    TfrmDisp* first = newCapture(frame);
    newCapture(frame);
    newCapture(frame);
    frame.BuildWindowMenu();
    frame.BuildWindowMenu();  // rebuilding replaces, never appends
    EXPECT_EQ(windowMenuItems(frame), QStringList({"1:無題3", "2:無題2", "3:無題1"}));
    EXPECT_TRUE(frame.mnuVar->isVisible());
    // The last item is "3:無題1", so triggering it activates the first window.
    frame.mnuWindow->actions().last()->trigger();
    EXPECT_EQ(frame.ActiveDisp(), first);
}

TEST_F(Frame, ArrangementCommandsFillTheArea) {
    TfrmMain frame;
    showFrame(frame);
    TfrmDisp* first = newCapture(frame);
    newCapture(frame);
    TfrmDisp* last = newCapture(frame);
    // New windows open at 480x360.
    EXPECT_EQ(first->size(), QSize(480, 360));
    const QRect area = frame.mdiArea->viewport()->rect();

    frame.mnuCascadeClick();
    EXPECT_EQ(first->geometry().topLeft(), area.topLeft());
    EXPECT_GT(last->x(), first->x());
    EXPECT_GT(first->width(), area.width() / 2);

    frame.mnuTileHorizontalClick();
    // The newest window comes first in child order, so it takes the top row, one third of the
    // height.
    EXPECT_EQ(last->geometry(), QRect(area.x(), area.y(), area.width(), area.height() / 3));
}

TEST_F(Frame, SaveAndCopyAreEnabledOnlyForAnActiveWindowWithACapture) {
    TfrmMain frame;
    showFrame(frame);
    // Events are processed first because enabling may follow queued updates; the five actions must
    // always agree.
    const auto enabled = [&] {
        QCoreApplication::processEvents();
        bool all = true, any = false;
        for (TAction* action : {frame.actSaveAs, frame.actSaveClip1, frame.actSaveClip2,
                                frame.actSaveClip3, frame.actSaveClip4}) {
            all = all && action->isEnabled();
            any = any || action->isEnabled();
        }
        EXPECT_EQ(all, any);
        return all;
    };
    EXPECT_FALSE(enabled());
    TfrmDisp* captured = frame.NewWindow();
    EXPECT_FALSE(enabled());
    captured->AssignCapture(TBitmap(2, 2, pf32bit));
    EXPECT_TRUE(enabled());
    frame.NewWindow();  // an empty window becomes the active one
    EXPECT_FALSE(enabled());
    frame.ActivateDisp(captured);
    EXPECT_TRUE(enabled());
}

TEST_F(Frame, CancelInOneWindowStopsTheExitAndNothingIsSaved) {
    TfrmMain frame;
    showFrame(frame);
    newCapture(frame);
    newCapture(frame);
    // The first window's Cancel ends the close, so only one question is asked and nothing is
    // written.
    EXPECT_FALSE(frame.close());
    EXPECT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(frame.DispWindows().size(), 2);
    EXPECT_FALSE(QFile::exists(SettingsFilePath()));

    // With No, the windows close without saving and the settings file is written.
    boxes.answer(QMessageBox::No);
    EXPECT_TRUE(frame.close());
    EXPECT_TRUE(QFile::exists(SettingsFilePath()));
}

// A file where the config folder belongs: no one, root included, can write the settings.
// The user is told which file and why, and chooses: no keeps the frame, yes ends it.
TEST_F(Frame, UnwritableSettingsAskWhetherToEndAnyway) {
    TfrmMain frame;
    showFrame(frame);
    // A regular file at this path inside the config folder blocks writing the settings.
    QFile blocker(config.path() + "/Tavari");
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();

    boxes.answer(QMessageBox::No);
    EXPECT_FALSE(frame.close());
    ASSERT_EQ(boxes.shown.size(), 1u);
    const test::ShownBox& box = boxes.shown[0];
    EXPECT_TRUE(box.text.startsWith(QStringLiteral("設定をファイル ") + SettingsFilePath()));
    EXPECT_TRUE(box.text.contains(QStringLiteral("終了しますか")));
    EXPECT_EQ(box.buttons, QMessageBox::Yes | QMessageBox::No);
    EXPECT_TRUE(frame.isVisible());

    boxes.answer(QMessageBox::Yes);
    EXPECT_TRUE(frame.close());
    EXPECT_EQ(boxes.shown.size(), 2u);
    // Ending anyway leaves the blocking file untouched.
    EXPECT_TRUE(QFileInfo(config.path() + "/Tavari").isFile());
}

TEST_F(Frame, TogglesChangeTheSettingAtOnceButNotTheStore) {
    TfrmMain frame;
    showFrame(frame);
    frame.actMouseCapture->trigger();
    EXPECT_FALSE(Settings.MouseCapture);
    EXPECT_FALSE(frame.actMouseCapture->isChecked());
    frame.actNoWait->trigger();
    EXPECT_TRUE(Settings.NoWait);
    EXPECT_TRUE(frame.ToolBar1->widgetForAction(frame.actNoWait)->property("checked").toBool());
    // Toggles take effect in Settings and on the tool button at once, but nothing is stored before
    // close.
    EXPECT_FALSE(QFile::exists(SettingsFilePath()));
}

TEST_F(Frame, ActionsCarryTheirTagsAndShortcuts) {
    TfrmMain frame;
    // Exactly 15 TAction children; adding an action changes this count.
    EXPECT_EQ(frame.findChildren<TAction*>().size(), 15);
    EXPECT_EQ(frame.actActiveWindow->Tag(), 1);
    EXPECT_EQ(frame.actControl->Tag(), 1);
    EXPECT_EQ(frame.actSaveClip2->Tag(), 4);
    EXPECT_EQ(frame.actSaveClip4->Tag(), 24);
    EXPECT_EQ(frame.actSaveAs->shortcut(), QKeySequence("Ctrl+S"));
    EXPECT_EQ(frame.actSaveClip4->shortcut(), QKeySequence("Ctrl+C"));
    EXPECT_EQ(frame.actFull->statusTip(), "ﾌﾙｽｸﾘｰﾝをｷｬﾌﾟﾁｬｰします");
}

class Thrower : public QObject {
  public:
    // Throws from every event it receives, including the one sent below.
    bool event(QEvent*) override { throw std::runtime_error("Thrower: broken on purpose"); }
};

TEST_F(Frame, ExceptionsFromEventHandlersAreShownAndTheProgramGoesOn) {
    Thrower thrower;
    QEvent event(QEvent::User);
    // The exception is caught during event dispatch, shown as a Critical box ending in its what()
    // text, and the test goes on.
    QCoreApplication::sendEvent(&thrower, &event);
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_TRUE(boxes.shown[0].text.startsWith(QStringLiteral("操作を最後まで行えませんでした")));
    EXPECT_TRUE(boxes.shown[0].text.endsWith("Thrower: broken on purpose"));
    EXPECT_EQ(boxes.shown[0].icon, QMessageBox::Critical);
}

// On a desktop that tells no window places the commands that need them are greyed out and
// say why in their hint; on one without pixels, every capture command is.
TEST_F(Frame, CaptureCommandsTheDesktopCannotDoAreGreyedWithTheReason) {
    TFakeScreen fake(64, 48);
    fake->FeatureSet.WindowListMissing = "no window places";
    fake->FeatureSet.ActiveWindowMissing = "no active window";
    fake->FeatureSet.CursorMissing = "no cursor";
    {
        TfrmMain frame;
        EXPECT_FALSE(frame.actMouseCapture->isEnabled());
        EXPECT_EQ(frame.actMouseCapture->Hint(), "no cursor");
        // Full, Border and AutoSnap need none of the three missing features, so they stay enabled.
        EXPECT_TRUE(frame.actFull->isEnabled());
        EXPECT_TRUE(frame.actBorder->isEnabled());
        EXPECT_TRUE(frame.actAutoSnap->isEnabled());
        EXPECT_FALSE(frame.actActiveWindow->isEnabled());
        EXPECT_EQ(frame.actActiveWindow->Hint(), "no active window");
        for (TAction* pick : {frame.actWindow, frame.actControl}) {
            EXPECT_FALSE(pick->isEnabled());
            EXPECT_EQ(pick->Hint(), "no window places");
        }
    }
    // Without pixels every capture command takes this hint, even those that already had another
    // reason.
    fake->FeatureSet.GrabMissing = "no pixels";
    TfrmMain frame;
    for (TAction* capture : {frame.actFull, frame.actActiveWindow, frame.actWindow,
                             frame.actControl, frame.actBorder, frame.actAutoSnap}) {
        EXPECT_FALSE(capture->isEnabled());
        EXPECT_EQ(capture->Hint(), "no pixels");
    }
}

}  // namespace
}  // namespace glimmo
