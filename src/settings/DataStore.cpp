#include "settings/DataStore.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryFile>
#include <cstdio>

#include "settings/Data.h"
#include "toolkit/Exceptions.h"

namespace glimmo {

QString SettingsFilePath() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/Tavari/Glimmo.conf");
}

namespace settings_detail {
namespace {

[[noreturn]] void failWrite(const QString& what) {
    throw EWriteError(("Save Settings: " + what).toStdString());
}

// A rename is only as durable as the data behind it: flush the new file first.
bool flushToDisk(const QString& path) {
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

QString makeTemporaryCopy(const QString& path) {
    QTemporaryFile temporary(path + QStringLiteral(".XXXXXX"));
    temporary.setAutoRemove(false);
    if (!temporary.open()) failWrite("cannot create a file in " + QFileInfo(path).path());
    QFile original(path);
    if (original.exists()) {
        if (!original.open(QIODevice::ReadOnly)) failWrite("cannot read " + path);
        const QByteArray bytes = original.readAll();
        if (temporary.write(bytes) != bytes.size()) {
            temporary.remove();
            failWrite("cannot write " + temporary.fileName());
        }
    }
    temporary.close();
    return temporary.fileName();
}

void writeInto(const QString& file, const QString& section, const ValueList& values) {
    QSettings store(file, QSettings::IniFormat);
    store.beginGroup(section);
    for (const auto& [name, text] : values) store.setValue(name, text);
    store.endGroup();
    store.sync();
    if (store.status() != QSettings::NoError) failWrite("cannot write " + file);
}

// A settings file kept elsewhere through a link (dotfiles under version control) is
// replaced where it really lives, so the link stays a link.
QString resolveLinks(const QString& path) {
    QFileInfo info(path);
    for (int hops = 0; info.isSymLink() && hops < 32; ++hops) info.setFile(info.symLinkTarget());
    return info.absoluteFilePath();
}

// The replacement gets the mode of the file it replaces; a first file the usual mode.
void copyMode(const QString& from, const QString& to) {
    if (QFile::exists(from)) {
        QFile::setPermissions(to, QFile::permissions(from));
        return;
    }
    const mode_t mask = ::umask(0);
    ::umask(mask);
    ::chmod(QFile::encodeName(to).constData(), 0666 & ~mask);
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
    const QString path = resolveLinks(SettingsFilePath());
    if (!QDir().mkpath(QFileInfo(path).path()))
        failWrite("cannot create " + QFileInfo(path).path());
    const QString temporary = makeTemporaryCopy(path);
    try {
        writeInto(temporary, section, values);
        copyMode(path, temporary);
        if (!flushToDisk(temporary)) failWrite("cannot flush " + temporary);
        if (std::rename(QFile::encodeName(temporary).constData(),
                        QFile::encodeName(path).constData()) != 0)
            failWrite("cannot replace " + path);
    } catch (...) {
        QFile::remove(temporary);
        throw;
    }
}

}  // namespace settings_detail
}  // namespace glimmo
