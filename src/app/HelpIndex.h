// The help pages' table of contents and keyword index, read from the bundled files
// help/contents.txt and help/keywords.txt (one "text<TAB>page" entry a line).
#pragma once

#include <QList>
#include <QString>

namespace glimmo {

struct THelpEntry {
    QString text;
    QString page;  // a page of the help folder, optionally with "#anchor"
};

QList<THelpEntry> ParseHelpEntries(const QString& lines);

// The entries whose text contains the search text in any letter case, in their order.
QList<THelpEntry> MatchingEntries(const QList<THelpEntry>& entries, const QString& search);

}  // namespace glimmo
