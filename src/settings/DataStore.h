// The file under the settings record: reading one value as text and replacing a group's
// values in one atomic step.
#pragma once

#include <QSettings>
#include <QString>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace glimmo::settings_detail {

// The store opened for reading, or nothing when the path holds no regular file (a FIFO
// would block the start, a device or a folder is no settings file). Absent values read as
// invalid variants.
std::unique_ptr<QSettings> OpenStoreForReading();

// What keeps the file at the store's path from being read whole, for the start-up report:
// not a regular file, or a text QSettings cannot parse (its values then take their
// defaults and the save rewrites the file whole). Nothing when the file is absent or fine.
std::optional<QString> StoreFileProblem(const QSettings* store);

// The value as text; nothing when absent or when there is no store. Raises EConvertError
// when the stored value is not a text (a list or a typed variant written into the file).
std::optional<QString> ReadText(QSettings* store, const QString& section, const QString& name);

using ValueList = std::vector<std::pair<QString, QString>>;

// Writes the values into the group, keeping every other value of the file, through a
// temporary file that is flushed to disk and renamed over the old one. Raises EWriteError.
void WriteValuesAtomically(const QString& section, const ValueList& values);

}  // namespace glimmo::settings_detail
