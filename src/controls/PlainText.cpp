/*
 * Returns text that Qt would read as plain unchanged; otherwise HTML-escapes it, turns each
 * newline into a break and keeps spaces with white-space:pre.
 */
#include "controls/PlainText.h"

#include <QTextDocument>

namespace glimmo {

QString PlainTooltip(const QString& text) {
    if (!Qt::mightBeRichText(text)) return text;
    QString escaped = text.toHtmlEscaped();
    escaped.replace(QLatin1Char('\n'), QLatin1String("<br>"));
    return QLatin1String("<p style='white-space:pre'>") + escaped + QLatin1String("</p>");
}

}  // namespace glimmo
