/*
 * Text helpers for the entry. ParseNumberText turns pasted or set text into a number: it accepts
 * full-width forms, one prefix character and well-placed thousands separators, and returns 0 for
 * anything else. FormatNumber, GroupThousands and RoundToDecimals render and round through
 * std::to_chars, so their digits and point do not depend on the locale.
 */
#include "controls/NValText.h"

#include <charconv>
#include <cmath>
#include <string>

namespace glimmo {

namespace {

bool isAsciiDigit(QChar c) {
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

QString withoutPrefix(QString text, QChar leadingChar) {
    if (text.isEmpty()) return text;
    const QChar first = text.front();
    const bool blank = leadingChar == QLatin1Char(' ');
    // With no leading character set, a dollar or a backslash is stripped; ToHalfWidth has already
    // turned the yen sign into a backslash.
    if (first == leadingChar ||
        (blank && (first == QLatin1Char('$') || first == QLatin1Char('\\'))))
        text.remove(0, 1);
    return text;
}

// Separators sit only between complete groups of three integer digits and never first.
bool separatorsWellPlaced(const QString& text) {
    const qsizetype point = text.indexOf(QLatin1Char('.'));
    const qsizetype integerEnd = point < 0 ? text.size() : point;
    if (text.indexOf(QLatin1Char(','), integerEnd) >= 0) return false;
    int separators = 0, digits = 0;
    for (qsizetype i = 0; i < integerEnd; ++i) {
        if (text[i] == QLatin1Char(',')) {
            // A comma must stand a multiple of four characters before the integer end: in
            // "1,234,567" the commas are 8 and 4 back.
            if (i == 0 || (integerEnd - i) % 4 != 0) return false;
            ++separators;
        } else if (isAsciiDigit(text[i])) {
            ++digits;
        }
    }
    // The count catches missing separators: "1234,567" places its comma well, but 7 digits need
    // two commas.
    return separators == 0 || separators == (digits - 1) / 3;
}

bool onlyNumberCharacters(const QString& text) {
    for (QChar c : text) {
        if (!isAsciiDigit(c) && c != QLatin1Char('+') && c != QLatin1Char('-') &&
            c != QLatin1Char('.') && c != QLatin1Char(','))
            return false;
    }
    return true;
}

// A sign, digits and at most one point with a digit somewhere; anything else is no number.
bool readPlainNumber(const std::string& text, long double& value) {
    std::size_t start = 0;
    bool negative = false;
    if (!text.empty() && (text[0] == '+' || text[0] == '-')) {
        negative = text[0] == '-';
        start = 1;
    }
    const std::string body = text.substr(start);
    // A body with no digit, such as "." alone, is refused; a leading point gets a 0 so that ".5"
    // reads as 0.5.
    if (body.find_first_of("0123456789") == std::string::npos) return false;
    if (body.find_first_not_of("0123456789.") != std::string::npos) return false;
    if (body.find('.') != body.rfind('.')) return false;
    const std::string padded = body.front() == '.' ? "0" + body : body;
    const auto [end, error] = std::from_chars(padded.data(), padded.data() + padded.size(), value,
                                              std::chars_format::fixed);
    // Text that is not consumed in full, or is out of range, is no number.
    if (error != std::errc() || end != padded.data() + padded.size()) return false;
    if (negative) value = -value;
    return true;
}

}  // namespace

// Full-width forms typed with a Japanese input method read as their ASCII twins.
QChar ToHalfWidth(QChar c) {
    const char16_t u = c.unicode();
    // The full-width range U+FF01 to U+FF5E shifts down by 0xFEE0 onto ASCII U+0021 to U+007E; the
    // ideographic space becomes a plain space.
    if (u >= 0xFF01 && u <= 0xFF5E) return QChar(char16_t(u - 0xFEE0));
    if (u == 0x3000) return QLatin1Char(' ');
    if (u == 0xFFE5 || u == 0x00A5) return QLatin1Char('\\');  // the yen sign is "\" here
    return c;
}

long double ParseNumberText(const QString& text, QChar leadingChar) {
    QString half;
    half.reserve(text.size());
    for (QChar c : text) half.append(ToHalfWidth(c));
    half = withoutPrefix(half.trimmed(), leadingChar);
    // Failed checks give 0, which SetValue shows as an empty field or as "0".
    if (!onlyNumberCharacters(half) || !separatorsWellPlaced(half)) return 0;
    half.remove(QLatin1Char(','));
    long double value = 0;
    return readPlainNumber(half.toStdString(), value) ? value : 0;
}

QString FormatNumber(long double magnitude, int decimals) {
    char buffer[64];
    const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, std::fabs(magnitude),
                                            std::chars_format::fixed, decimals);
    // Only the magnitude is printed, leaving the sign to the caller; a result too long for the
    // buffer shows as "0".
    if (error != std::errc()) return QStringLiteral("0");
    return QString::fromLatin1(buffer, end - buffer);
}

QString GroupThousands(QString text) {
    const qsizetype point = text.indexOf(QLatin1Char('.'));
    // Example: "1234567.89" has its point at 7, so commas go in at 4 and then at 1, giving
    // "1,234,567.89".
    for (qsizetype i = (point < 0 ? text.size() : point) - 3; i > 0; i -= 3)
        text.insert(i, QLatin1Char(','));
    return text;
}

// Rounds by printing with the given decimals and reading the text back, so the result is the long
// double nearest that decimal text; if printing fails, the value is returned unchanged.
long double RoundToDecimals(long double value, int decimals) {
    char buffer[64];
    const auto [end, error] =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
    long double rounded = value;
    if (error == std::errc()) std::from_chars(buffer, end, rounded, std::chars_format::fixed);
    return rounded;
}

}  // namespace glimmo
