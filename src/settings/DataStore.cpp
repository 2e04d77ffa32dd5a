#include "settings/DataStore.h"

#include <sys/stat.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryFile>
#include <filesystem>
#include <system_error>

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

bool isRegularOrAbsent(const QString& path) {
    struct stat status {};
    return ::stat(QFile::encodeName(path).constData(), &status) != 0 || S_ISREG(status.st_mode);
}

// QSettings reads its file at the first access, and only then knows whether it parsed.
QSettings::Status statusAfterReading(const QSettings& store) {
    (void)store.childGroups();
    return store.status();
}

bool parses(const QString& fileName) {
    return statusAfterReading(QSettings(fileName, QSettings::IniFormat)) != QSettings::FormatError;
}

// The file's bytes with the group's values set. QSettings edits only a file of its own, so
// it works on a private copy; the bytes then replace the file in one step. QSettings will
// not write over a text it could not parse: such a file is rewritten whole from the values.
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
    if (!parses(copy.fileName()) && !copy.resize(0)) fail("cannot write " + copy.fileName());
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
    const QString path = SettingsFilePath();
    if (!isRegularOrAbsent(path)) return nullptr;
    return std::make_unique<QSettings>(path, QSettings::IniFormat);
}

std::optional<QString> StoreFileProblem(const QSettings* store) {
    const QString path = SettingsFilePath();
    if (store == nullptr)
        return path + QStringLiteral("：通常のファイルではないため、読み込みませんでした。");
    const QSettings::Status status = statusAfterReading(*store);
    if (status == QSettings::FormatError)
        return path + QStringLiteral(
                          "：書式が正しくないため、読み込めませんでした。"
                          "終了するときに今の設定で書き直します。");
    if (status == QSettings::AccessError)
        return path + QStringLiteral("：読み込む権限がないか、読み込み中にエラーが起きました。");
    return std::nullopt;
}

std::optional<QString> ReadText(QSettings* store, const QString& section, const QString& name) {
    if (store == nullptr) return std::nullopt;
    const QVariant value = store->value(section + '/' + name);
    if (!value.isValid()) return std::nullopt;
    if (value.typeId() != QMetaType::QString)
        throw EConvertError((name + ": the stored value is not a text").toStdString());
    return value.toString();
}

void WriteValuesAtomically(const QString& section, const ValueList& values) {
    const QString path = SettingsFilePath();
    try {
        const QString folder = QFileInfo(path).path();
        std::error_code error;
        std::filesystem::create_directories(QFile::encodeName(folder).toStdString(), error);
        if (error) fail("cannot create " + folder + ". " + QString::fromStdString(error.message()));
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
