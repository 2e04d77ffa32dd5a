// Key sequences typed into the entry logic of the number field, and what it then shows.
#include <gtest/gtest.h>

#include <functional>

#include "controls/NValEntry.h"
#include "controls/NValText.h"

namespace glimmo {
namespace {

// '\b' Backspace, '\x1b' Escape, '\x7f' Delete, '\x01' Home; anything else is typed.
int typeKeys(NValEntry& entry, const QString& keys) {
    // Control characters go to KeyDown and everything else to TypeChar, both with the second
    // argument false. The count of Refused outcomes is what the cases call beeps.
    int refused = 0;
    for (QChar key : keys) {
        NValEntry::Outcome outcome = NValEntry::Outcome::Done;
        switch (key.unicode()) {
            case '\b':
                outcome = entry.KeyDown(NValEntry::Key::Backspace, false);
                break;
            case 0x1b:
                outcome = entry.KeyDown(NValEntry::Key::Escape, false);
                break;
            case 0x7f:
                outcome = entry.KeyDown(NValEntry::Key::Delete, false);
                break;
            default:
                outcome = entry.TypeChar(key, false);
        }
        refused += outcome == NValEntry::Outcome::Refused;
    }
    return refused;
}

// Each helper sets one or two properties on a fresh entry. twoDigits also fixes decimals at 0,
// while twoDigitsFree leaves decimals at their default.
void twoDigits(NValEntry& e) {
    e.SetMaxDigits(2);
    e.SetFixDecimal(0);
}
void twoDigitsFree(NValEntry& e) {
    e.SetMaxDigits(2);
}
void twoDecimals(NValEntry& e) {
    e.SetFixDecimal(2);
}
void positiveOnly(NValEntry& e) {
    e.SetPrmtNegative(false);
}
void zeroShown(NValEntry& e) {
    e.SetZeroDisplay(true);
}
void deleteClears(NValEntry& e) {
    e.SetDelAllClear(true);
}
void none(NValEntry&) {}

// name becomes the test's suffix. beeps is the expected number of refused keys.
struct KeyCase {
    const char* name;
    std::function<void(NValEntry&)> setUp;
    QString keys;
    QString text;
    long double value;
    int beeps;
};

class TypedKeys : public ::testing::TestWithParam<KeyCase> {};

TEST_P(TypedKeys, ShowTextAndValue) {
    const KeyCase& c = GetParam();
    NValEntry entry;
    c.setUp(entry);
    EXPECT_EQ(typeKeys(entry, c.keys), c.beeps);
    EXPECT_EQ(entry.Text(), c.text);
    EXPECT_EQ(entry.Value(), c.value);
}

// Worked examples: "5--" flips the sign twice and ends positive. "-5\b3" erases the only digit,
// which drops the sign too, so 3 is positive. "-12\b-" leaves -1, and the minus flips it to 1.
// "00012" in two digits counts no leading zeros, so it gives 12.
INSTANTIATE_TEST_SUITE_P(
    Entry, TypedKeys,
    ::testing::Values(
        KeyCase{"ThirdDigitOfTwoRefused", twoDigits, "123", "12", 12, 1},
        KeyCase{"MinusRefusedWhenNotPermitted", positiveOnly, "12-", "12", 12, 1},
        KeyCase{"MinusFlipsSign", none, "12-", "-12", -12, 0},
        KeyCase{"MinusFirstThenDigits", none, "-5", "-5", -5, 0},
        KeyCase{"MinusTwiceIsPositive", none, "5--", "5", 5, 0},
        KeyCase{"FixedDecimals", twoDecimals, "1.25", "1.25", 1.25L, 0},
        KeyCase{"ThirdDecimalRefused", twoDecimals, "1.253", "1.25", 1.25L, 1},
        KeyCase{"PointRefusedWithoutDecimals", twoDigits, "1.", "1", 1, 1},
        KeyCase{"SecondPointRefused", none, "1.2.", "1.2", 1.2L, 1},
        KeyCase{"ThousandsSeparators", none, "1234567", "1,234,567", 1234567, 0},
        KeyCase{"LeadingZeroOfPoint", zeroShown, ".5", "0.5", 0.5L, 0},
        KeyCase{"ZeroDisplayed", zeroShown, "0", "0", 0, 0},
        KeyCase{"ZerosAreNoDigits", twoDigits, "00012", "12", 12, 0},
        KeyCase{"BackspaceDigit", none, "123\b", "12", 12, 0},
        KeyCase{"BackspaceOverPoint", none, "1.5\b\b2", "12", 12, 0},
        // Removing the point leaves one digit, so a two-digit field takes just one more.
        KeyCase{"BackspacePointKeepsDigitCount", twoDigitsFree, "1.\b23", "12", 12, 1},
        KeyCase{"BackspaceNegativeToEmpty", none, "-5\b3", "3", 3, 0},
        KeyCase{"BackspaceNegativeKeepsSign", none, "-12\b-", "1", 1, 0},
        KeyCase{"DeleteWithoutSelectionKeeps", none, "12\x7f", "12", 12, 0},
        KeyCase{"DeleteClearsAll", deleteClears, "12\x7f", "", 0, 0},
        KeyCase{"OtherCharactersIgnored", none, "1a 2", "12", 12, 0},
        KeyCase{"FullWidthDigitsTyped", none, QStringLiteral("１５"), "15", 15, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// set goes through SetValue. text and value are what the entry holds after its limits are applied.
struct ValueCase {
    const char* name;
    std::function<void(NValEntry&)> setUp;
    long double set;
    QString text;
    long double value;
};

class SetValues : public ::testing::TestWithParam<ValueCase> {};

TEST_P(SetValues, AreLimitedAndShown) {
    const ValueCase& c = GetParam();
    NValEntry entry;
    c.setUp(entry);
    entry.SetValue(c.set);
    EXPECT_EQ(entry.Text(), c.text);
    EXPECT_EQ(entry.Value(), c.value);
}

void fourTwo(NValEntry& e) {
    e.SetMaxDigits(4);
    e.SetFixDecimal(2);
}

// Worked examples: two digits turn 150 into 99. Four digits with two decimals top out at 99.99.
// 0.004 rounds to 0.00, which shows empty because zero is not displayed. The default nine digits
// leave 12345.678901 with 5 + 4, that is 12,345.6789.
INSTANTIATE_TEST_SUITE_P(
    Entry, SetValues,
    ::testing::Values(ValueCase{"LargestOfTwoDigits", twoDigits, 150, "99", 99},
                      ValueCase{"LargestWithDecimals", fourTwo, 1000, "99.99", 99.99L},
                      // What is shown is what is held: no hidden third decimal.
                      ValueCase{"RoundedToFixedDecimals", fourTwo, 1.234L, "1.23", 1.23L},
                      ValueCase{"FixedDecimalsPadded", fourTwo, 1, "1.00", 1},
                      ValueCase{"BelowSmallestIsZero", fourTwo, 0.004L, "", 0},
                      ValueCase{"NegativeMadePositive", positiveOnly, -5, "5", 5},
                      ValueCase{"NegativeKept", none, -1234.5L, "-1,234.5", -1234.5L},
                      ValueCase{"DecimalsCutToDigitCount", none, 12345.678901L, "12,345.6789",
                                12345.6789L},
                      ValueCase{"ZeroShownAsZero", zeroShown, 0, "0", 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(NumberText, ParsesPastedText) {
    const struct {
        QString text;
        long double value;
    } cases[] = {{"1,234", 1234},
                 {"12,34", 0},
                 {QStringLiteral("１５"), 15},
                 {"1,234,567.5", 1234567.5L},
                 {"1234,567", 0},
                 {",123", 0},
                 {"$1,234", 1234},
                 {"\\99", 99},
                 {"-12.5", -12.5L},
                 {"1-2", 0},
                 {"1e5", 0},
                 {"", 0},
                 {" 42\n", 42},
                 {"12.3,4", 0},
                 {QStringLiteral("٣"), 0}};
    for (const auto& c : cases)
        EXPECT_EQ(ParseNumberText(c.text, QLatin1Char(' ')), c.value) << c.text.toStdString();
}

// The second argument names one more leading character to drop. ¥ is dropped even with a space, #
// is dropped when passed, and with # passed a leading $ makes the text 0.
TEST(NumberText, DropsTheLeadingChar) {
    EXPECT_EQ(ParseNumberText(QStringLiteral("¥1,000"), QLatin1Char(' ')), 1000);
    EXPECT_EQ(ParseNumberText(QStringLiteral("#12"), QLatin1Char('#')), 12);
    EXPECT_EQ(ParseNumberText(QStringLiteral("$12"), QLatin1Char('#')), 0);
}

// The leading character goes before the sign, as in "$-1,234". An empty value shows nothing at
// all, and pasting the shown text parses back to the same value.
TEST(NValEntry, LeadingCharShownWithNumbers) {
    NValEntry entry;
    entry.SetLeadingChar(QLatin1Char('$'));
    EXPECT_EQ(entry.Text(), "");
    entry.SetValue(-1234);
    EXPECT_EQ(entry.Text(), "$-1,234");
    entry.Paste(entry.Text());
    EXPECT_EQ(entry.Value(), -1234);
}

// FocusIn records 7. With no selection, typing appends (7 becomes 745), and Escape returns to the
// recorded 7.
TEST(NValEntry, EscapeRestoresValueAtFocus) {
    NValEntry entry;
    entry.SetValue(7);
    entry.FocusIn();
    typeKeys(entry, "45");
    EXPECT_EQ(entry.Value(), 745);
    typeKeys(entry, "\x1b");
    EXPECT_EQ(entry.Value(), 7);
}

// With the selection flag set, typing replaces all the text, and Backspace clears it to 0.
TEST(NValEntry, TypingReplacesSelection) {
    NValEntry entry;
    entry.SetValue(55);
    entry.TypeChar(QLatin1Char('7'), true);
    EXPECT_EQ(entry.Text(), "7");
    entry.KeyDown(NValEntry::Key::Backspace, true);
    EXPECT_EQ(entry.Value(), 0);
}

// The malformed "12,34" parses to 0. Undo returns to 5. Cleared is likewise a single undo step.
TEST(NValEntry, PasteAndCutUndoOneStep) {
    NValEntry entry;
    entry.SetValue(5);
    entry.Paste(QStringLiteral("12,34"));
    EXPECT_EQ(entry.Value(), 0);
    entry.Undo();
    EXPECT_EQ(entry.Value(), 5);
    entry.Cleared();
    EXPECT_EQ(entry.Value(), 0);
    entry.Undo();
    EXPECT_EQ(entry.Value(), 5);
}

// Read-only keys are ignored rather than refused: no beeps, and the text is unchanged.
TEST(NValEntry, ReadOnlyIgnoresEditing) {
    NValEntry entry;
    entry.SetValue(12);
    entry.SetReadOnly(true);
    entry.SetDelAllClear(true);
    EXPECT_EQ(typeKeys(entry, "3\b\x7f-"), 0);
    EXPECT_EQ(entry.Text(), "12");
}

// By default Enter and Escape are passed on, Up and Down step, and Home selects all. With
// EnterNext and ArrowNext, Enter and Down move focus forward, Up moves it back, and Escape is
// handled here.
TEST(NValEntry, KeysForFocusAndSteps) {
    using K = NValEntry::Key;
    using O = NValEntry::Outcome;
    NValEntry entry;
    EXPECT_EQ(entry.KeyDown(K::Enter, false), O::PassOn);
    EXPECT_EQ(entry.KeyDown(K::Escape, false), O::PassOn);
    EXPECT_EQ(entry.KeyDown(K::Up, false), O::StepUp);
    EXPECT_EQ(entry.KeyDown(K::Down, false), O::StepDown);
    EXPECT_EQ(entry.KeyDown(K::Home, false), O::SelectAll);
    entry.SetEnterNext(true);
    entry.SetArrowNext(true);
    EXPECT_EQ(entry.KeyDown(K::Enter, false), O::FocusNext);
    EXPECT_EQ(entry.KeyDown(K::Escape, false), O::Done);
    EXPECT_EQ(entry.KeyDown(K::Up, false), O::FocusPrevious);
    EXPECT_EQ(entry.KeyDown(K::Down, false), O::FocusNext);
}

// MaxDigits is capped at 9 and FixDecimal at 8. A MaxDigits of 1 is not above FixDecimal 1, so it
// is refused and 9 stays. Dropping to 4 digits limits 12345.7 to 999.9. Turning negatives off
// makes -3 into 3.
TEST(NValEntry, PropertyCorrections) {
    NValEntry entry;
    entry.SetMaxDigits(16);
    EXPECT_EQ(entry.MaxDigits(), 9);
    entry.SetFixDecimal(20);
    EXPECT_EQ(entry.FixDecimal(), 8);
    entry.SetFixDecimal(1);
    entry.SetValue(12345.67L);
    EXPECT_EQ(entry.Text(), "12,345.7");
    entry.SetMaxDigits(1);  // not above FixDecimal
    EXPECT_EQ(entry.MaxDigits(), 9);
    entry.SetMaxDigits(4);
    EXPECT_EQ(entry.Text(), "999.9");
    entry.SetValue(-3);
    entry.SetPrmtNegative(false);
    EXPECT_EQ(entry.Value(), 3);
}

}  // namespace
}  // namespace glimmo
