// The frame's save-as command and its progress bar: a failure is reported in the error box
// and keeps the window; a save in the real pipeline closes it; an empty capture is neither
// saved nor copied; a long save shows the bar.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFileDialog>
#include <QPointer>
#include <QProgressBar>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>

#include "app/Main.h"
#include "controls/DlgBtn.h"
#include "document/Disp.h"
#include "document/SaveFormats.h"
#include "document/SaveProgress.h"
#include "settings/Data.h"
#include "support/ConfigFolder.h"
#include "support/FakeScreen.h"
#include "support/MessageBoxRecorder.h"

namespace glimmo {
namespace {

class FrameSave : public ::testing::Test {
  protected:
    void SetUp() override {
        SetFileDialogRunner([this](QFileDialog& dialog, TOpenDialogBtn&) {
            dialog.selectNameFilter(
                dialog.nameFilters().at(SaveFileTypeNumber(TSaveFileType::FullColorBitmap) - 1));
            dialog.selectFile(chosen);
            return int(QDialog::Accepted);
        });
    }
    void TearDown() override { SetFileDialogRunner({}); }

    test::ConfigFolder config;
    QTemporaryDir folder;
    QString chosen;
};

TEST_F(FrameSave, AFailureIsReportedAndASaveClosesTheWindow) {
    TfrmMain frame;
    frame.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&frame));
    QPointer<TfrmDisp> disp = frame.NewWindow();
    disp->AssignCapture(TBitmap(5, 3, pf32bit));
    frame.UpdateActions();
    test::MessageBoxRecorder boxes;

    chosen = "/etc/hostname/shot";  // under a regular file: nobody can write there
    frame.actSaveAs->trigger();
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].icon, QMessageBox::Critical);
    // In Japanese, what failed and what to do first; the file stream's text as the detail.
    EXPECT_TRUE(boxes.shown[0].text.startsWith(
        QStringLiteral("ファイル「/etc/hostname/shot.bmp」を保存できませんでした。")))
        << boxes.shown[0].text.toStdString();
    EXPECT_TRUE(boxes.shown[0].text.contains(QStringLiteral("理由：")));
    EXPECT_TRUE(boxes.shown[0].text.contains("Cannot create file \"/etc/hostname/shot.bmp\""));
    ASSERT_TRUE(disp);
    EXPECT_EQ(disp->Tag(), 1);

    chosen = folder.path() + "/shot";
    frame.actSaveAs->trigger();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(disp.isNull());
    EXPECT_TRUE(QFile::exists(folder.path() + "/shot.bmp"));
    EXPECT_EQ(boxes.shown.size(), 1u);
}

TEST_F(FrameSave, AnEmptyCaptureCannotBeSavedOrCopiedAndSaysWhy) {
    TfrmMain frame;
    frame.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&frame));
    TfrmDisp* disp = frame.NewWindow();
    disp->AssignCapture(TBitmap());  // the active-window capture found no window
    QTRY_VERIFY(!frame.actSaveAs->isEnabled());
    EXPECT_FALSE(frame.actSaveClip3->isEnabled());

    // Reached anyway (an action enabled before the capture arrived): the error box says why.
    test::MessageBoxRecorder boxes;
    for (TAction* action : {frame.actSaveAs, frame.actSaveClip3}) {
        action->setEnabled(true);
        action->trigger();
    }
    ASSERT_EQ(boxes.shown.size(), 2u);
    EXPECT_TRUE(
        boxes.shown[1].text.startsWith(QStringLiteral("このウィンドウには画像がありません")));

    // A real capture into the same window enables them again.
    disp->AssignCapture(TBitmap(5, 3, pf32bit));
    QTRY_VERIFY(frame.actSaveAs->isEnabled());
    EXPECT_TRUE(frame.actSaveClip3->isEnabled());
}

// No window is active (the second click of a double click landed on the desktop): the
// capture opens no window and says so; a window holding no picture never asks to be saved.
TEST_F(FrameSave, AnActiveWindowCaptureWithoutAnActiveWindowOpensNoWindowAndSaysSo) {
    TFakeScreen fake(64, 48);
    fake->Foreground = NoWindow;
    TfrmMain frame;
    Settings.NoWait = true;
    Settings.NewWindow = true;
    test::MessageBoxRecorder boxes;
    frame.actActiveWindow->trigger();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(frame.DispWindows().isEmpty());
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_TRUE(
        boxes.shown[0].text.startsWith(QStringLiteral("アクティブなウィンドウがありません")));

    TfrmDisp* disp = frame.NewWindow();
    disp->AssignCapture(TBitmap());
    EXPECT_TRUE(disp->close());
    EXPECT_EQ(boxes.shown.size(), 1u);
}

TEST_F(FrameSave, ALongSaveShowsTheBarInTheStatusBarUntilItEnds) {
    TfrmMain frame;
    frame.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&frame));
    auto* bar = frame.statusBar()->findChild<QProgressBar*>("SaveProgressBar");
    ASSERT_NE(bar, nullptr);
    EXPECT_FALSE(bar->isVisible());
    int64_t now = 0;
    {
        TSaveProgress progress([&] { return now; });
        now = ProgressDelayMs;
        progress.Report(30);
        EXPECT_TRUE(bar->isVisible());
        EXPECT_EQ(bar->value(), 30);
    }
    EXPECT_FALSE(bar->isVisible());
}

}  // namespace
}  // namespace glimmo
