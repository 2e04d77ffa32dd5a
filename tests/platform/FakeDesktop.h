// What the tests of the D-Bus capture sources stand on: a private session bus for the
// test program (started before anything talks to the bus, stopped at its end), and one
// fake desktop service at a time on it, with the log of the calls it received.
#pragma once

#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>

namespace glimmo {

// The service ("kwin" or "portal") serving with the given name=value settings, until
// it goes out of scope.
class TFakeDesktop {
  public:
    TFakeDesktop(const QString& service, const QStringList& settings);
    ~TFakeDesktop();
    TFakeDesktop(const TFakeDesktop&) = delete;
    TFakeDesktop& operator=(const TFakeDesktop&) = delete;

    // One line per call received: the method and its options as name=value.
    QStringList Calls() const;
    // A folder of this fake's own, for the files it leaves.
    QString Folder() const { return folder_.path(); }

  private:
    QTemporaryDir folder_;
    QProcess process_;
    QString name_;
};

}  // namespace glimmo
