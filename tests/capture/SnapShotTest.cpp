// The continuous-capture series against a fake frame and a fake clock, and its dialog.
#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <string>
#include <vector>

#include "capture/SnapShot.h"
#include "controls/MessageDlg.h"
#include "controls/SpinNvalEdit.h"
#include "settings/Data.h"
#include "toolkit/Exceptions.h"

namespace glimmo {
namespace {

// Records every step of a series in order: "sleep N", "grab", "put W".
struct Recorder : TSnapTarget {
    // Holds the steps in call order. The tests compare the whole log, so an extra or missing sleep
    // shows up.
    std::vector<std::string> log;
    int failAtGrab = 0;  // 1-based; 0 never
    // Counts grabs so far. Each grabbed bitmap is this many pixels wide, which makes "put N" name
    // the grab it came from.
    int grabs = 0;

    void PutShot(TBitmap shot) override { log.push_back("put " + std::to_string(shot.Width())); }
    // Returns the grab and sleep callbacks for RunSnapSeries or the dialog. The grab logs itself
    // first, then throws EOutOfResources on grab number failAtGrab.
    TSnapSteps steps() {
        return {[this] {
                    log.push_back("grab");
                    if (++grabs == failAtGrab) throw EOutOfResources("grab failed");
                    return std::make_unique<TBitmap>(grabs, 1, pf32bit);
                },
                [this](int ms) { log.push_back("sleep " + std::to_string(ms)); }};
    }
};

// Starts from DefaultSettings so that nothing an earlier test stored in the global Settings
// carries over.
void useSettings(bool noWait, int wait, int count, int interval) {
    Settings = DefaultSettings();
    Settings.NoWait = noWait;
    Settings.Wait = wait;
    Settings.Count = count;
    Settings.Interval = interval;
}

TEST(SnapSeries, WaitsThenShootsCountTimesIntervalApart) {
    // A sleep of Interval follows every shot, the last one included. The Wait sleep comes first
    // only when NoWait is false, and with Count 0 it is the whole series.
    const struct {
        bool noWait;
        int wait, count, interval;
        std::vector<std::string> log;
    } cases[] = {
        {false,
         500,
         2,
         30,
         {"sleep 500", "grab", "put 1", "sleep 30", "grab", "put 2", "sleep 30"}},
        {true, 500, 1, 0, {"grab", "put 1", "sleep 0"}},
        {false, 200, 0, 30, {"sleep 200"}},
    };
    for (const auto& c : cases) {
        useSettings(c.noWait, c.wait, c.count, c.interval);
        Recorder recorder;
        // The return value is the number of shots put.
        EXPECT_EQ(RunSnapSeries(recorder, recorder.steps()), c.count);
        EXPECT_EQ(recorder.log, c.log);
    }
}

TEST(SnapSeries, AnErrorEndsTheSeriesAndKeepsTheShots) {
    useSettings(true, 0, 3, 10);
    Recorder recorder;
    recorder.failAtGrab = 2;
    EXPECT_THROW(RunSnapSeries(recorder, recorder.steps()), EOutOfResources);
    // Shot 1 is put before grab 2 throws. Nothing runs after the failing grab, not even its sleep.
    EXPECT_EQ(recorder.log, (std::vector<std::string>{"grab", "put 1", "sleep 10", "grab"}));
}

// Steps along the focus chain to the next widget that accepts Tab focus, passing over the labels.
QWidget* nextTabStop(QWidget* widget) {
    do widget = widget->nextInFocusChain();
    while (!(widget->focusPolicy() & Qt::TabFocus));
    return widget;
}

TEST(TfrmSnapShot, ControlsAsDesigned) {
    Recorder recorder;
    TfrmSnapShot dialog(nullptr, recorder);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("連写"));
    EXPECT_EQ(dialog.size(), QSize(225, 136));
    EXPECT_TRUE(dialog.windowFlags() & Qt::WindowStaysOnTopHint);
    const struct {
        QWidget* control;
        QString text;
        QRect place;
    } controls[] = {
        {dialog.Label6, QStringLiteral("間隔(&W)："), {16, 16, 57, 21}},
        {dialog.numInterval, QStringLiteral("100"), {72, 16, 89, 21}},
        {dialog.Label7, QStringLiteral("ミリ秒"), {160, 16, 49, 21}},
        {dialog.Label8, QStringLiteral("枚数(&P)："), {16, 48, 57, 21}},
        {dialog.numCount, QStringLiteral("10"), {72, 48, 89, 21}},
        {dialog.Label9, QStringLiteral("枚"), {160, 48, 33, 21}},
        {dialog.cmdOK, QStringLiteral("連写"), {8, 88, 97, 33}},
        {dialog.cmdCancel, QStringLiteral("キャンセル"), {120, 88, 97, 33}},
    };
    // geometry() is the place inside the dialog. The text is read as a property so that labels,
    // number fields and buttons are checked the same way.
    for (const auto& c : controls) {
        EXPECT_EQ(c.control->geometry(), c.place) << c.text.toStdString();
        const QVariant text = c.control->property("text");
        EXPECT_EQ(text.toString(), c.text);
    }
    // The Tab order runs interval, count, OK, Cancel.
    EXPECT_EQ(nextTabStop(dialog.numInterval), dialog.numCount);
    EXPECT_EQ(nextTabStop(dialog.numCount), dialog.cmdOK);
    EXPECT_EQ(nextTabStop(dialog.cmdOK), dialog.cmdCancel);
}

TEST(TfrmSnapShot, FieldsHoldWholeNumbersWithinTheirDigits) {
    Recorder recorder;
    TfrmSnapShot dialog(nullptr, recorder);
    const NValEntry& interval = dialog.numInterval->Entry();
    const NValEntry& count = dialog.numCount->Entry();
    // Together with no decimals and no negatives, these digit limits keep the interval up to 9999
    // and the count up to 99.
    EXPECT_EQ(interval.MaxDigits(), 4);
    EXPECT_EQ(count.MaxDigits(), 2);
    for (const NValEntry* e : {&interval, &count}) {
        EXPECT_EQ(e->FixDecimal(), 0);
        EXPECT_FALSE(e->PrmtNegative());
        EXPECT_TRUE(e->DelAllClear() && e->ZeroDisplay() && e->EnterNext() && e->ArrowNext());
    }
    EXPECT_EQ(dialog.numInterval->Increment(), 100);
    EXPECT_EQ(dialog.numCount->Increment(), 5);
    dialog.numCount->SetValue(95);
    dialog.numCount->StepUp();
    // 95 plus the increment of 5 would be 100, which has three digits, so the step stops at 99.
    EXPECT_EQ(dialog.numCount->Value(), 99);
}

TEST(TfrmSnapShot, ShowTakesTheSettings) {
    useSettings(false, 0, 500, 250);
    Recorder recorder;
    TfrmSnapShot dialog(nullptr, recorder);
    dialog.show();
    EXPECT_EQ(dialog.numInterval->Value(), 250);
    EXPECT_EQ(dialog.numCount->Value(), 99);  // a stored count above two digits
}

TEST(TfrmSnapShot, SnapStoresTheFieldsAndRunsTheSeries) {
    useSettings(true, 0, 10, 100);
    Recorder recorder;
    // The third argument sends the series through the recorder's steps instead of real grabs.
    TfrmSnapShot dialog(nullptr, recorder, recorder.steps());
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    dialog.numInterval->SetText(QStringLiteral("40"));
    dialog.numCount->SetText(QStringLiteral("2"));
    dialog.cmdOK->click();
    EXPECT_EQ(Settings.Interval, 40);
    EXPECT_EQ(Settings.Count, 2);
    // With NoWait and a count of 2 the log is: grab, put 1, sleep 40, grab, put 2, sleep 40.
    EXPECT_EQ(recorder.log.size(), 6u);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
}

TEST(TfrmSnapShot, AnErrorIsReportedAndTheDialogCloses) {
    useSettings(true, 0, 3, 0);
    Recorder recorder;
    recorder.failAtGrab = 3;
    QString reported;
    // Replaces the message box with a runner that notes its text and answers Ok, so no modal box
    // waits for input. The runner is reset to empty once the call returns.
    SetMessageBoxRunner([&](QMessageBox& box) {
        reported = box.text();
        return int(QMessageBox::Ok);
    });
    TfrmSnapShot dialog(nullptr, recorder, recorder.steps());
    dialog.show();
    // Called directly rather than through a click. The series raises on grab 3 inside this call.
    dialog.cmdOKClick();
    SetMessageBoxRunner({});
    // A Japanese sentence first, the internal text as detail.
    EXPECT_TRUE(reported.contains(QStringLiteral("grab failed")));
    EXPECT_FALSE(reported.startsWith(QStringLiteral("grab failed")));
    // Shots 1 and 2 were put before grab 3 failed, and each was put only once.
    EXPECT_EQ(std::count(recorder.log.begin(), recorder.log.end(), "put 2"), 1);
    EXPECT_FALSE(dialog.isVisible());
}

TEST(TfrmSnapShot, CancelTakesNoShotAndKeepsTheSettings) {
    useSettings(true, 0, 7, 300);
    Recorder recorder;
    TfrmSnapShot dialog(nullptr, recorder, recorder.steps());
    dialog.show();
    dialog.numCount->SetValue(3);
    // The count typed as 3 is dropped: Settings keeps 7, and no step of the series runs.
    dialog.cmdCancel->click();
    EXPECT_EQ(Settings.Count, 7);
    EXPECT_TRUE(recorder.log.empty());
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
}

}  // namespace
}  // namespace glimmo
