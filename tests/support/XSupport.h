// Helpers for the tests on a real X server: the window-showing test client, the geometry of
// its windows as other tools report it, xdotool, and the Qt application.
#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "toolkit/Graphic.h"

class QProcess;

namespace glimmo {

// A QApplication for the whole test program.
void EnsureApplication();

// Runs a command line and returns its standard output.
std::string Run(const QString& program, const QStringList& arguments);

// Runs xdotool with the given arguments once Ready holds (checked on the event loop, at
// most ten seconds), so that a modal loop started meanwhile receives the input.
void XdotoolWhen(std::function<bool()> ready, const QStringList& arguments);

// Moves the pointer and waits until the server has it there. Input sent after it through
// xdotool needs no such wait: the server delivers events in the order they came.
void MovePointer(int x, int y);

// The test client's windows, shown until the object goes.
class TTestWindows {
  public:
    explicit TTestWindows(const QStringList& specs);
    ~TTestWindows();
    // The client window with this title, its frame rectangle (from xwininfo and
    // _NET_FRAME_EXTENTS), and its client area on the screen.
    uint32_t Find(const QString& title) const;
    TRect FrameRect(uint32_t window) const;
    TRect ClientRect(uint32_t window) const;

  private:
    std::unique_ptr<QProcess> process_;
    std::vector<uint32_t> windows_;  // the top-level windows
};

// The windows the window manager lists as its clients (_NET_CLIENT_LIST).
std::vector<uint32_t> ManagedWindows();

// The root window of the display, and its _NET_ACTIVE_WINDOW set to Window as a window
// manager would set it (to the root, when it means that nothing has the focus).
uint32_t RootWindow();
void SetActiveWindowProperty(uint32_t window);

// Splits the 1920-pixel test screen into two monitors side by side, the primary one on the
// right (so it does not start at the corner), for as long as it lives.
class TSplitMonitors {
  public:
    TSplitMonitors();
    ~TSplitMonitors();
    TSplitMonitors(const TSplitMonitors&) = delete;
    TSplitMonitors& operator=(const TSplitMonitors&) = delete;
};

// Lets the event loop run for a while. Only for what has no condition to wait for: that
// something does not happen within a time.
void Settle(int ms);

// Activates the window through the window manager and waits until the server reports it
// as the active window (false after five seconds). A window just closed by an earlier
// test can otherwise still hold the focus for a moment.
bool ActivateAndWait(uint32_t window);

}  // namespace glimmo
