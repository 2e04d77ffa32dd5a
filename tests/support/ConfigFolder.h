// A fresh, empty configuration folder for one test; the store follows XDG_CONFIG_HOME.
#pragma once

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstdlib>

#include "settings/Data.h"

namespace glimmo::test {

class ConfigFolder {
  public:
    ConfigFolder() { setenv("XDG_CONFIG_HOME", folder_.path().toLocal8Bit().constData(), 1); }
    QString path() const { return folder_.path(); }

    // Writes raw lines into the [Glimmo] group, the way a user's editor would.
    bool storeLines(const QByteArray& lines) const {
        QDir().mkpath(path() + "/Tavari");
        QFile file(SettingsFilePath());
        return file.open(QIODevice::WriteOnly) && file.write("[Glimmo]\n" + lines) > 0;
    }

  private:
    QTemporaryDir folder_;
};

}  // namespace glimmo::test
