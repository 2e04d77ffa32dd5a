// A fresh, empty configuration folder for one test; the store follows XDG_CONFIG_HOME.
#pragma once

#include <QTemporaryDir>
#include <cstdlib>

namespace glimmo::test {

class ConfigFolder {
  public:
    ConfigFolder() { setenv("XDG_CONFIG_HOME", folder_.path().toLocal8Bit().constData(), 1); }
    QString path() const { return folder_.path(); }

  private:
    QTemporaryDir folder_;
};

}  // namespace glimmo::test
