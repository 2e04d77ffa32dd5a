/*
 * Holds the value and derives the shown text from it. SetValue clamps and rounds a number to the
 * digit limits and sets the digit, decimal and point counts. show builds number_ and text_ from
 * those counts. Every property setter reruns SetValue or show so that the text follows the new
 * rules, and undo keeps one earlier value.
 */
#include "controls/NValEntry.h"

#include <algorithm>
#include <cmath>

#include "controls/NValText.h"

namespace glimmo {

namespace {

// Decimals beyond this are noise of the binary fraction, never typed.
constexpr int WrittenDecimals = 14;

// Example: 100 formats as "100.00000000000000", then the zeros and the point are chopped to give
// "100".
QString writtenForm(long double magnitude) {
    QString text = FormatNumber(magnitude, WrittenDecimals);
    while (text.endsWith(QLatin1Char('0'))) text.chop(1);
    if (text.endsWith(QLatin1Char('.'))) text.chop(1);
    return text;
}

int decimalsOf(const QString& number) {
    const qsizetype point = number.indexOf(QLatin1Char('.'));
    return point < 0 ? 0 : static_cast<int>(number.size() - point - 1);
}

int integerDigitsOf(const QString& number) {
    const qsizetype point = number.indexOf(QLatin1Char('.'));
    return static_cast<int>(point < 0 ? number.size() : point);
}

}  // namespace

long double NValEntry::largest() const {
    // Example: 9 digits with free decimals allow 999999999; 5 digits with 2 fixed decimals allow
    // 10^3 - 0.01 = 999.99.
    if (fixDecimal_ < 0) return std::pow(10.0L, maxDigits_) - 1;
    return RoundToDecimals(
        std::pow(10.0L, maxDigits_ - fixDecimal_) - std::pow(10.0L, -fixDecimal_), fixDecimal_);
}

long double NValEntry::smallest() const {
    // Half of the last shown unit: with 2 fixed decimals this is 0.005, which still rounds up to
    // 0.01.
    return 5 * std::pow(10.0L, fixDecimal_ < 0 ? -maxDigits_ : -(fixDecimal_ + 1));
}

void NValEntry::SetValue(long double value) {
    // The sign is kept only when negatives are permitted; otherwise -3 becomes 3.
    negative_ = value < 0 && prmtNegative_;
    long double magnitude = std::fabs(value);
    if (magnitude >= largest()) magnitude = largest();
    QString written = writtenForm(magnitude);
    // Free decimals are truncated, not rounded, to fit maxDigits+1 characters: with 9 digits,
    // 1234.56789012 becomes "1234.56789".
    if (written.contains(QLatin1Char('.')) && written.size() > maxDigits_ + 1) {
        written.truncate(maxDigits_ + 1);
        if (written.endsWith(QLatin1Char('.'))) written.chop(1);
    }
    decimalCount_ = fixDecimal_ >= 0 ? fixDecimal_ : decimalsOf(written);
    // Reparsing the written form and rounding to the kept decimals makes value_ equal to the shown
    // number.
    magnitude = RoundToDecimals(ParseNumberText(written, QLatin1Char(' ')), decimalCount_);
    // Below the smallest shown number (and NaN, which compares false) the field is empty.
    if (!(magnitude >= smallest()) || magnitude == 0) {
        value_ = 0;
        digitCount_ = decimalCount_ = 0;
        pointTyped_ = negative_ = false;
        show();
        return;
    }
    // A leading 0 counts as a digit: 0.5 gives 2 digits.
    digitCount_ = integerDigitsOf(writtenForm(magnitude)) + decimalCount_;
    pointTyped_ = decimalCount_ > 0;
    value_ = negative_ ? -magnitude : magnitude;
    show();
}

void NValEntry::SetText(const QString& text) {
    SetValue(ParseNumberText(text, leadingChar_));
}

void NValEntry::show() {
    // A zero is still formatted while a point was typed, as in "0."; a trailing point is added
    // only while no decimal follows it yet and another digit still fits.
    if (value_ != 0 || pointTyped_) {
        number_ = FormatNumber(value_, decimalCount_);
        if (pointTyped_ && decimalCount_ == 0 && digitCount_ < maxDigits_)
            number_ += QLatin1Char('.');
    } else {
        digitCount_ = decimalCount_ = 0;
        number_ = zeroDisplay_ ? QStringLiteral("0") : QString();
    }
    text_ = putAComma_ ? GroupThousands(number_) : number_;
    if (ShowsNegative()) text_.prepend(QLatin1Char('-'));
    // The leading character goes before the sign, and only when something is shown or zero display
    // is on.
    if (leadingChar_ != QLatin1Char(' ') &&
        (zeroDisplay_ || value_ != 0 || negative_ || pointTyped_))
        text_.prepend(leadingChar_);
}

void NValEntry::FocusIn() {
    // The value on entering the field is the one Escape restores.
    savedValue_ = value_;
}

void NValEntry::FocusOut() {
    savedValue_ = value_;
    SetValue(value_);
}

void NValEntry::rememberForUndo() {
    undoValue_ = value_;
}

void NValEntry::Paste(const QString& clipboardText) {
    rememberForUndo();
    SetText(clipboardText);
}

void NValEntry::Cleared() {
    rememberForUndo();
    SetValue(0);
}

void NValEntry::Undo() {
    const long double before = undoValue_;
    // The current value is stored before restoring, so a second Undo returns to it.
    rememberForUndo();
    SetValue(before);
}

void NValEntry::SetMaxDigits(int digits) {
    // Counts outside 1 to 15, or not above the fixed decimals, are ignored.
    if (digits < 1 || digits > 15 || digits <= fixDecimal_) return;
    maxDigits_ = digits;
    SetValue(value_);
}

void NValEntry::SetFixDecimal(int decimals) {
    // Example: 9 digits and 12 decimals give 8; anything below -1 gives -1, meaning free decimals.
    fixDecimal_ = std::clamp(decimals, -1, maxDigits_ - 1);
    SetValue(value_);
}

void NValEntry::SetPrmtNegative(bool permitted) {
    prmtNegative_ = permitted;
    SetValue(value_);
}

void NValEntry::SetPutAComma(bool on) {
    putAComma_ = on;
    show();
}

void NValEntry::SetLeadingChar(QChar sign) {
    // Control characters below a space mean no leading character.
    leadingChar_ = sign < QLatin1Char(' ') ? QLatin1Char(' ') : sign;
    show();
}

void NValEntry::SetZeroDisplay(bool on) {
    zeroDisplay_ = on;
    show();
}

}  // namespace glimmo
