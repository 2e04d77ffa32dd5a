// Programs that draw their controls themselves, for the tests and the benchmark of the
// control pick over the accessibility bus: a private session bus to run them on, the GTK 3
// and Qt 6 button windows, and the outlines their buttons draw on the screen.
#pragma once

#include <sys/types.h>

#include <QDBusConnection>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

#include "toolkit/Bitmap.h"

namespace glimmo {

// The colour of the 1-pixel border around every button of the helper windows.
inline constexpr TColor OutlineColor = RGBColor(255, 0, 255);

// A session bus of the caller's alone while it lives (DBUS_SESSION_BUS_ADDRESS points at
// it), so the user's buses are never touched: the accessibility bus can be started on it
// by activation, as on a desktop, or be left off. Its launcher ends with it.
class TPrivateSessionBus {
  public:
    TPrivateSessionBus();
    ~TPrivateSessionBus();
    TPrivateSessionBus(const TPrivateSessionBus&) = delete;
    TPrivateSessionBus& operator=(const TPrivateSessionBus&) = delete;

    bool AccessibilityBusRuns() const;
    // What a desktop does when a program asks for the accessibility bus: starts it.
    bool StartAccessibilityBus() const;

  private:
    pid_t pid_ = 0;
    QString name_;
    std::unique_ptr<QDBusConnection> bus_;
};

// A helper program that prints "ready <window>" once its window is on the screen; it
// ends (continued first, if it was stopped) when the object goes.
class TProgram {
  public:
    TProgram(const QString& program, const QStringList& arguments,
             const QStringList& environment = {});
    ~TProgram();
    TProgram(const TProgram&) = delete;
    TProgram& operator=(const TProgram&) = delete;

    uint32_t Window() const { return window_; }
    pid_t Pid() const { return static_cast<pid_t>(process_.processId()); }

  private:
    QProcess process_;
    uint32_t window_ = 0;
};

// The GTK 3 window at (300, 200): buttons "Plain" and "Deep" (nested in boxes and
// frames) and an entry, top to bottom. Environment: extra NAME=value settings.
std::unique_ptr<TProgram> GtkButtons(const QString& title, const QStringList& environment = {});
// The Qt 6 window: buttons "Alpha" and "Beta" (inside a frame); on the accessibility bus
// only where Environment says QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1.
std::unique_ptr<TProgram> QtButtons(const QString& title, int x, int y,
                                    const QStringList& environment = {});

// The rectangles outlined in Color inside Area of Screen, top to bottom: each found at its
// upper-left corner and followed along its edges.
std::vector<TRect> Outlines(const TBitmap& screen, const TRect& area, TColor color);

}  // namespace glimmo
