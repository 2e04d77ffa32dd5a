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

// The store opened for reading; absent values read as invalid variants.
std::unique_ptr<QSettings> OpenStoreForReading();

// The value as text; nothing when absent. Raises EConvertError when the stored value is
// not a text (a list or a typed variant that someone wrote into the file).
std::optional<QString> ReadText(QSettings& store, const QString& section, const QString& name);

using ValueList = std::vector<std::pair<QString, QString>>;

// Writes the values into the group, keeping every other value of the file, through a
// temporary file that is flushed to disk and renamed over the old one. Raises EWriteError.
void WriteValuesAtomically(const QString& section, const ValueList& values);

}  // namespace glimmo::settings_detail
