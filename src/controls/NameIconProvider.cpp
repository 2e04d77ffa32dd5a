// The file dialog's icon provider: the kind of entry (folder, link, file) from the file
// system's own information, the file's type from its name's extension only.
#include "controls/NameIconProvider.h"

#include <QFileInfo>
#include <QMimeDatabase>

namespace glimmo {
namespace {

QMimeType typeByName(const QFileInfo& info) {
    return QMimeDatabase().mimeTypeForFile(info.fileName(), QMimeDatabase::MatchExtension);
}

}  // namespace

TNameIconProvider::TNameIconProvider() {
    setOptions(DontUseCustomDirectoryIcons);
}

QIcon TNameIconProvider::icon(IconType type) const {
    return QFileIconProvider::icon(type);
}

QIcon TNameIconProvider::icon(const QFileInfo& info) const {
    if (info.isRoot()) return icon(Drive);
    if (info.isDir()) return icon(Folder);
    if (!info.isFile()) return icon(File);  // devices, FIFOs, sockets: never opened
    const QIcon themed = QIcon::fromTheme(typeByName(info).iconName());
    return themed.isNull() ? icon(File) : themed;
}

QString TNameIconProvider::type(const QFileInfo& info) const {
    if (info.isDir()) return QFileIconProvider::type(info);  // "Folder", by the file system
    return typeByName(info).comment();
}

}  // namespace glimmo
