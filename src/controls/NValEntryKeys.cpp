// Typed characters and keys of the numeric field.
#include <algorithm>
#include <cmath>

#include "controls/NValEntry.h"
#include "controls/NValText.h"

namespace glimmo {

using Outcome = NValEntry::Outcome;

NValEntry::Outcome NValEntry::TypeChar(QChar typed, bool hasSelection) {
    // Typing into a read-only field is swallowed without a beep.
    if (readOnly_) return Outcome::Done;
    const QChar c = ToHalfWidth(typed);
    const bool digit = c >= QLatin1Char('0') && c <= QLatin1Char('9');
    const bool minus = c == QLatin1Char('-');
    const bool point = c == QLatin1Char('.');
    // Other characters are dropped without a beep.
    if (!digit && !minus && !point) return Outcome::Done;
    // Typing replaces a selection as a whole, as the number cannot be edited in the middle.
    if (hasSelection && (digit || minus || (point && fixDecimal_ != 0))) SetValue(0);
    const bool accepted = digit ? typeDigit(c.unicode() - u'0') : minus ? typeMinus() : typePoint();
    return accepted ? Outcome::Done : Outcome::Refused;
}

bool NValEntry::typeMinus() {
    if (!prmtNegative_) return false;
    // Both the flag and the value flip, so an empty field can carry the minus sign before any
    // digit is typed.
    negative_ = !negative_;
    value_ = -value_;
    show();
    return true;
}

bool NValEntry::typePoint() {
    if (fixDecimal_ == 0 || pointTyped_ || digitCount_ >= maxDigits_) return false;
    digitCount_ = std::max(digitCount_, 1);  // the leading zero of "0."
    pointTyped_ = true;
    show();
    return true;
}

bool NValEntry::typeDigit(int digit) {
    // The sign comes from the flag as well as the value, so "-" then "5" gives -5.
    const bool minus = negative_ || value_ < 0;
    int digits = digitCount_;
    int decimals = decimalCount_;
    long double value = value_;
    if (pointTyped_) {
        ++decimals;
        // The integer part counts as at least one digit, so "0." followed by 5 makes 2 digits.
        digits = std::max(digits, 1) + 1;
        if (fixDecimal_ >= 0 && decimals > fixDecimal_) return false;
        // Example: "12." then 3 gives decimals 1 and a value of 12 + 3*0.1, which the rounding
        // below makes exactly 12.3 as a decimal.
        value += (minus ? -digit : digit) * std::pow(10.0L, -decimals);
    } else {
        // Rounding removes binary noise so that value*10 stays a whole number.
        value = std::round(value);
        if (value == 0 && digits == 1) digits = 0;  // a shown "0" is no digit yet
        ++digits;
        // With 5 digits and 2 fixed decimals, only 3 integer digits are accepted.
        if (fixDecimal_ >= 0 && digits > maxDigits_ - fixDecimal_) return false;
        value = value * 10 + (minus ? -digit : digit);
    }
    // Refused before any member changes, so a refused digit leaves the entry as it was.
    if (digits > maxDigits_) return false;
    digitCount_ = digits;
    decimalCount_ = decimals;
    value_ = RoundToDecimals(value, decimals);
    show();
    return true;
}

void NValEntry::backspace() {
    // Removes the last shown character, digit or point; an empty number stays empty and parses to
    // 0.
    QString number = number_;
    if (!number.isEmpty()) number.chop(1);
    takeTypedText(number);
}

// Counts follow the text that is left, so removing the point of "1." leaves one digit.
void NValEntry::takeTypedText(const QString& number) {
    const qsizetype point = number.indexOf(QLatin1Char('.'));
    pointTyped_ = point >= 0;
    decimalCount_ = pointTyped_ ? static_cast<int>(number.size() - point - 1) : 0;
    digitCount_ = static_cast<int>(pointTyped_ ? point : number.size()) + decimalCount_;
    const long double magnitude = ParseNumberText(number, QLatin1Char(' '));
    // The minus sign survives only while something is left: backspacing "-5" leaves an empty field
    // with no sign.
    negative_ = negative_ && (magnitude != 0 || pointTyped_);
    value_ = negative_ ? -magnitude : magnitude;
    show();
}

NValEntry::Outcome NValEntry::KeyDown(Key key, bool hasSelection) {
    switch (key) {
        case Key::Backspace:
            if (readOnly_) return Outcome::Done;
            // A selection clears the value first, so Backspace then works on the empty text.
            if (hasSelection) SetValue(0);
            backspace();
            return Outcome::Done;
        case Key::Left:
            return Outcome::Done;
        case Key::Home:
            return Outcome::SelectAll;
        case Key::Delete:
            // Delete never removes a single character; it clears everything when there is a
            // selection or when delAllClear_ is on.
            if (!readOnly_ && (hasSelection || delAllClear_)) SetValue(0);
            return Outcome::Done;
        case Key::Escape:
            if (!readOnly_) SetValue(savedValue_);
            // With enterNext_ the key is consumed; otherwise the parent sees Escape too.
            return enterNext_ ? Outcome::Done : Outcome::PassOn;
        case Key::Enter:
            return enterNext_ ? Outcome::FocusNext : Outcome::PassOn;
        case Key::Up:
            // arrowNext_ turns Up and Down into focus moves instead of spin steps.
            return arrowNext_ ? Outcome::FocusPrevious : Outcome::StepUp;
        case Key::Down:
            return arrowNext_ ? Outcome::FocusNext : Outcome::StepDown;
    }
    return Outcome::Done;
}

}  // namespace glimmo
