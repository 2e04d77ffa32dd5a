// The objects that the fake desktop services put on the bus: KWin's ScreenShot2 and the
// portal's Screenshot, each behaving as the command line of the fake says.
#pragma once

#include <QDBusContext>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusUnixFileDescriptor>
#include <QList>
#include <QObject>
#include <QVariantMap>

namespace glimmo {

class TFakeKWin : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.kde.KWin.ScreenShot2")
    Q_PROPERTY(uint Version READ version)

  public:
    uint version() const { return 4; }

  public slots:
    QVariantMap CaptureWorkspace(const QVariantMap& options, const QDBusUnixFileDescriptor& pipe);
    QVariantMap CaptureActiveWindow(const QVariantMap& options,
                                    const QDBusUnixFileDescriptor& pipe);
    QVariantMap CaptureInteractive(uint kind, const QVariantMap& options,
                                   const QDBusUnixFileDescriptor& pipe);

  private:
    QVariantMap capture(const QString& method, const QVariantMap& options,
                        const QDBusUnixFileDescriptor& pipe);

    QList<QDBusMessage> held_;  // calls never answered
};

class TFakePortal : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Screenshot")
    Q_PROPERTY(uint version READ version)

  public:
    uint version() const { return 2; }

  public slots:
    QDBusObjectPath Screenshot(const QString& parent, const QVariantMap& options);

  private:
    void respond(const QString& path);
};

}  // namespace glimmo
