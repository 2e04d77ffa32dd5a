#include "app/Icons.h"

#include <QDir>

// The bundled resources live in this static library: make sure they are registered.
static void registerResources() {
    Q_INIT_RESOURCE(glimmo);
}

namespace glimmo {
namespace {

void ensureResources() {
    static const bool registered = (registerResources(), true);
    (void)registered;
}

}  // namespace

QIcon MenuImage(int index) {
    ensureResources();
    if (index < 0 || index >= MenuImageCount) return {};
    const QStringList files = QDir(QStringLiteral(":/icons")).entryList(QDir::Files);
    const QString prefix = QStringLiteral("%1-").arg(index, 2, 10, QLatin1Char('0'));
    for (const QString& file : files)
        if (file.startsWith(prefix)) return QIcon(QStringLiteral(":/icons/") + file);
    return {};
}

QIcon FrameIcon() {
    ensureResources();
    return QIcon(QStringLiteral(":/icons/glimmo.svg"));
}

}  // namespace glimmo
