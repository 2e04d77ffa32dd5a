// The number field as a widget: real key events, the clipboard, focus moves in a dialog,
// the spin buttons and their auto-repeat.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include "controls/SpinNvalEdit.h"

namespace glimmo {
namespace {

// Whole numbers of up to maxDigits digits, no negatives, and zero shown as "0".
void digits(TNValEdit& edit, int maxDigits) {
    edit.Configure([=](NValEntry& e) {
        e.SetMaxDigits(maxDigits);
        e.SetFixDecimal(0);
        e.SetPrmtNegative(false);
        e.SetZeroDisplay(true);
    });
}

// The dialog owns all three children. Cancel rejects, so an Escape that reaches the dialog hides
// it. Waiting for the window to be active makes key clicks go to the focused field.
struct Shown {
    QDialog dialog;
    TSpinNvalEdit* first = new TSpinNvalEdit(&dialog);
    TSpinNvalEdit* second = new TSpinNvalEdit(&dialog);
    QPushButton* cancel = new QPushButton(QStringLiteral("Cancel"), &dialog);
    Shown() {
        first->setGeometry(10, 10, 89, 21);
        second->setGeometry(10, 40, 89, 21);
        cancel->setGeometry(10, 70, 89, 25);
        QObject::connect(cancel, &QPushButton::clicked, &dialog, &QDialog::reject);
        dialog.show();
        dialog.activateWindow();
        first->setFocus();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&dialog));
    }
};

// In "1a23" the a is ignored and the 3 is refused by two digits, leaving "12". Backspace then
// leaves 1.
TEST(SpinNvalEdit, TypedKeysGoThroughTheEntry) {
    Shown form;
    digits(*form.first, 2);
    QTest::keyClicks(form.first, QStringLiteral("1a23"));
    EXPECT_EQ(form.first->text(), "12");
    QTest::keyClick(form.first, Qt::Key_Backspace);
    EXPECT_EQ(form.first->Value(), 1);
}

TEST(SpinNvalEdit, StepsStayWithinLimits) {
    const struct {
        int maxDigits;
        long double increment, start;
        bool up;
        QString text;
    } cases[] = {{4, 100, 100, true, "100"},   // at Max, a step up stays there
                 {2, 5, 95, true, "99"},       // 100 does not fit two digits
                 {4, 100, 5000, true, "100"},  // a typed value above Max comes back to Max
                 {2, 5, 3, false, "0"}};
    // Each case starts with a fresh edit and checks the text after a single step.
    for (const auto& c : cases) {
        TSpinNvalEdit edit;
        digits(edit, c.maxDigits);
        edit.SetIncrement(c.increment);
        edit.SetValue(c.start);
        c.up ? edit.StepUp() : edit.StepDown();
        EXPECT_EQ(edit.text(), c.text) << static_cast<double>(c.start);
    }
}

// Up steps 10 to 11. With ArrowNext, Down moves focus to the second field and leaves the value
// alone.
TEST(SpinNvalEdit, ArrowKeysStepOrMoveFocus) {
    Shown form;
    form.first->SetValue(10);
    QTest::keyClick(form.first, Qt::Key_Up);
    EXPECT_EQ(form.first->Value(), 11);
    form.first->Configure([](NValEntry& e) { e.SetArrowNext(true); });
    QTest::keyClick(form.first, Qt::Key_Down);
    EXPECT_EQ(form.first->Value(), 11);
    EXPECT_TRUE(form.second->hasFocus());
}

// Moving focus away and back records 7 as the value at focus. Escape restores it and, with
// EnterNext, is consumed, so the dialog stays open. Return then moves focus on.
TEST(SpinNvalEdit, EnterAndEscapeWithEnterNext) {
    Shown form;
    form.first->Configure([](NValEntry& e) { e.SetEnterNext(true); });
    form.first->SetValue(7);
    form.second->setFocus();
    form.first->setFocus();  // the value at focus is 7
    QTest::keyClicks(form.first, QStringLiteral("45"));
    EXPECT_EQ(form.first->Value(), 45);  // the focus selected all, typing replaced it
    QTest::keyClick(form.first, Qt::Key_Escape);
    EXPECT_EQ(form.first->Value(), 7);
    EXPECT_TRUE(form.dialog.isVisible());
    QTest::keyClick(form.first, Qt::Key_Return);
    EXPECT_TRUE(form.second->hasFocus());
}

// Without EnterNext, Escape is passed on to the dialog, whose reject hides it.
TEST(SpinNvalEdit, EscapeReachesTheDialogWithoutEnterNext) {
    Shown form;
    QTest::keyClick(form.first, Qt::Key_Escape);
    EXPECT_FALSE(form.dialog.isVisible());
}

// Ctrl+V parses "1,234" to 1234 with one change. The malformed "12,34" still counts as a change,
// gives 0, and marks the field modified.
TEST(SpinNvalEdit, PasteIsParsed) {
    Shown form;
    QSignalSpy changes(form.first, &TNValEdit::OnChange);
    QGuiApplication::clipboard()->setText(QStringLiteral("1,234"));
    QTest::keyClick(form.first, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(form.first->Value(), 1234);
    EXPECT_EQ(changes.count(), 1);
    QGuiApplication::clipboard()->setText(QStringLiteral("12,34"));
    form.first->PasteFromClipboard();
    EXPECT_EQ(form.first->Value(), 0);
    EXPECT_EQ(changes.count(), 2);
    EXPECT_TRUE(form.first->isModified());
}

// The text colour follows the sign: the minus colour for -3, PlusColor for 3.
TEST(SpinNvalEdit, NegativeNumbersInMinusColour) {
    TNValEdit edit;
    edit.SetMinusColor(Qt::red);
    edit.SetValue(-3);
    EXPECT_EQ(edit.palette().color(QPalette::Text), QColor(Qt::red));
    edit.SetValue(3);
    EXPECT_EQ(edit.palette().color(QPalette::Text), edit.PlusColor());
}

// Pressing the up button takes focus into the edit and starts the timer at FirstDelay without
// stepping. Once the first step lands, the interval switches to RepeatInterval.
TEST(SpinNvalEdit, HeldButtonRepeatsAfterDelay) {
    Shown form;
    form.second->setFocus();
    TTimerSpeedButton* up = form.first->Button()->UpButton();
    QTest::mousePress(up, Qt::LeftButton);
    EXPECT_TRUE(form.first->hasFocus());
    EXPECT_TRUE(up->RepeatTimer().isActive());
    EXPECT_EQ(up->RepeatTimer().interval(), TTimerSpeedButton::FirstDelay);
    EXPECT_EQ(form.first->Value(), 0);
    // The timer itself steps: first after the delay, then at the repeat interval.
    ASSERT_TRUE(QTest::qWaitFor([&] { return form.first->Value() >= 1; }, 5000));
    EXPECT_EQ(up->RepeatTimer().interval(), TTimerSpeedButton::RepeatInterval);
    ASSERT_TRUE(QTest::qWaitFor([&] { return form.first->Value() >= 3; }, 5000));
    const long double held = form.first->Value();
    QTest::mouseRelease(up, Qt::LeftButton);  // over the button: one more step
    EXPECT_FALSE(up->RepeatTimer().isActive());
    EXPECT_EQ(form.first->Value(), held + 1);
}

// For an 89×21 edit, true gives x 71 to 86, 3 px in from the right, while false sits flush at 74
// to 89. ButtonRects splits 21 px into two 10 px halves with a 1 px gap at row 10.
TEST(SpinNvalEdit, ButtonSitsInsideTheRightEdge) {
    EXPECT_EQ(TSpinNvalEdit::ButtonRect({89, 21}, true), QRect(71, 2, 15, 16));
    EXPECT_EQ(TSpinNvalEdit::ButtonRect({89, 21}, false), QRect(74, 1, 15, 18));
    const auto [upper, lower] = TCommonSpinButton::ButtonRects({15, 21});
    EXPECT_EQ(upper, QRect(0, 0, 15, 10));
    EXPECT_EQ(lower, QRect(0, 11, 15, 10));
}

}  // namespace
}  // namespace glimmo
