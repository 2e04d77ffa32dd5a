// Texts that other programs control (window titles, class names) are shown as they stand.
// Qt's tooltips guess rich text from a leading tag, and would then render markup and load
// any picture it names (a file, a device that never ends, a pipe that never answers).
#pragma once

#include <QString>

namespace glimmo {

// Text as a tooltip shows it literally: unchanged where Qt would take it as plain text,
// otherwise escaped into rich text that displays the same characters.
QString PlainTooltip(const QString& text);

}  // namespace glimmo
