/*
 * Turns the bundled tab-separated help lists into entries and filters them for the help window's
 * keyword list.
 */
#include "app/HelpIndex.h"

#include <QStringList>

namespace glimmo {

QList<THelpEntry> ParseHelpEntries(const QString& lines) {
    QList<THelpEntry> entries;
    for (const QString& line : lines.split('\n')) {
        const QStringList parts = line.trimmed().split('\t', Qt::SkipEmptyParts);
        // Doubled tabs count as one; a line without a tab, or with a third field, is dropped.
        if (parts.size() == 2) entries.append({parts[0].trimmed(), parts[1].trimmed()});
    }
    return entries;
}

QList<THelpEntry> MatchingEntries(const QList<THelpEntry>& entries, const QString& search) {
    QList<THelpEntry> found;
    for (const THelpEntry& entry : entries)
        if (entry.text.contains(search.trimmed(), Qt::CaseInsensitive)) found.append(entry);
    return found;
}

}  // namespace glimmo
