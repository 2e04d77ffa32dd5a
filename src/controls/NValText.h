// Text forms of the numbers of a numeric field: reading pasted or assigned text (full-width
// digits, currency sign, thousands separators) and writing a number with a fixed count of
// decimals.
#pragma once

#include <QChar>
#include <QString>

namespace glimmo {

// The number a text stands for, or 0 when it is not one. `leadingChar` is the field's sign
// in front of the number (a blank: none, then "$", "\" and the yen sign are dropped).
long double ParseNumberText(const QString& text, QChar leadingChar);

// A typed or pasted character in its half-width form: full-width digits read as digits.
QChar ToHalfWidth(QChar c);

// |value| (never a sign) with exactly `decimals` decimals.
QString FormatNumber(long double magnitude, int decimals);

// "1234567.5" as "1,234,567.5".
QString GroupThousands(QString plain);

// The value written with `decimals` decimals and read back: what the field shows is what
// it holds, without binary fractions creeping in.
long double RoundToDecimals(long double value, int decimals);

}  // namespace glimmo
