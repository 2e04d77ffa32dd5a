#include "settings/DataStore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryFile>

#include "settings/Data.h"
#include "toolkit/Exceptions.h"
#include "toolkit/SafeFileStream.h"

namespace glimmo {

QString SettingsFilePath() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/Tavari/Glimmo.conf");
}

namespace settings_detail {
namespace {

// The store's own failures; WriteValuesAtomically puts its prefix on them.
[[noreturn]] void fail(const QString& what) {
    throw EWriteError(what.toStdString());
}

// The file's bytes with the group's values set. QSettings edits only a file of its own, so
// it works on a private copy; the bytes then replace the file in one step.
QByteArray editedCopy(const QString& path, const QString& section, const ValueList& values) {
    QTemporaryFile copy;
    if (!copy.open()) fail("cannot create a file in " + QDir::tempPath());
    QFile original(path);
    if (original.exists()) {
        if (!original.open(QIODevice::ReadOnly)) fail("cannot read " + path);
        const QByteArray bytes = original.readAll();
        if (copy.write(bytes) != bytes.size()) fail("cannot write " + copy.fileName());
    }
    copy.close();
    {
        QSettings store(copy.fileName(), QSettings::IniFormat);
        store.beginGroup(section);
        for (const auto& [name, text] : values) store.setValue(name, text);
        store.endGroup();
        store.sync();
        if (store.status() != QSettings::NoError) fail("cannot write " + copy.fileName());
    }
    QFile edited(copy.fileName());
    if (!edited.open(QIODevice::ReadOnly)) fail("cannot read " + copy.fileName());
    return edited.readAll();
}

}  // namespace

std::unique_ptr<QSettings> OpenStoreForReading() {
    return std::make_unique<QSettings>(SettingsFilePath(), QSettings::IniFormat);
}

std::optional<QString> ReadText(QSettings& store, const QString& section, const QString& name) {
    const QVariant value = store.value(section + '/' + name);
    if (!value.isValid()) return std::nullopt;
    if (value.typeId() != QMetaType::QString)
        throw EConvertError((name + ": the stored value is not a text").toStdString());
    return value.toString();
}

void WriteValuesAtomically(const QString& section, const ValueList& values) {
    const QString path = SettingsFilePath();
    try {
        if (!QDir().mkpath(QFileInfo(path).path())) fail("cannot create " + QFileInfo(path).path());
        // Opened first: a folder or a device where the file belongs is refused before any work.
        TSafeFileStream file(QFile::encodeName(path).toStdString());
        const QByteArray bytes = editedCopy(path, section, values);
        file.WriteBuffer(bytes.constData(), bytes.size());
        file.Commit();
    } catch (const EStreamError& error) {
        throw EWriteError(std::string("Save Settings: ") + error.what());
    }
}

}  // namespace settings_detail
}  // namespace glimmo
