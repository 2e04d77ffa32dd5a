// The ways a Wayland compositor lets another program read the screen and learn where
// windows are: each desktop family offers its own, and the window system combines what
// the session's compositor answers to. Probing never asks the user anything.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/WindowSystem.h"

namespace glimmo {

// One output (monitor) on the desktop. Rect is in desktop pixels: the compositor's layout
// coordinates times the largest output scale, so that an output at that scale is held 1:1
// in its own device pixels.
struct TOutput {
    std::string Name;
    TRect Rect;
    bool Primary = false;  // the compositor's focused or primary output
};

// Screen pixels from the compositor.
class TScreenSource {
  public:
    virtual ~TScreenSource() = default;
    // Short English name for messages and logs ("wlroots screencopy", "KWin", "portal").
    virtual std::string Name() const = 0;
    // The outputs at their places; never empty.
    virtual std::vector<TOutput> Outputs() = 0;
    // Area of the desktop (within the outputs' union) as a pf32bit bitmap, the cursor drawn
    // in when asked and DrawsCursor. Raises ECaptureUnavailable with a Japanese reason when
    // the compositor refuses or does not answer in time.
    virtual std::unique_ptr<TBitmap> Grab(const TRect& area, bool withCursor) = 0;
    virtual bool DrawsCursor() const = 0;
    // The active window's picture where the compositor gives it but not its place (KWin),
    // null elsewhere; HasActiveWindow tells which.
    virtual bool HasActiveWindow() const { return false; }
    virtual std::unique_ptr<TBitmap> GrabActiveWindow(bool /*withCursor*/) { return nullptr; }
    // The picture of a window that the compositor lets the user pick itself (KWin), null
    // when the user cancelled; PicksWindows tells where it is offered.
    virtual bool PicksWindows() const { return false; }
    virtual std::unique_ptr<TBitmap> GrabPickedWindow(bool /*withCursor*/) { return nullptr; }
};

// Window places from the compositor (sway's IPC), topmost first, in desktop pixels.
class TWindowSource {
  public:
    virtual ~TWindowSource() = default;
    // Top-level windows with Handle, Rect, Title, ClassName (the app id) and Visible set.
    virtual std::vector<TWindowInfo> Windows() = 0;
    // The focused window's handle, or NoWindow.
    virtual TWindowHandle ActiveWindow() = 0;
};

// Each returns null where the session's compositor does not offer it.
using TScreenProbe = std::unique_ptr<TScreenSource> (*)();
std::unique_ptr<TScreenSource> ProbeWlrScreencopy();
std::unique_ptr<TScreenSource> ProbeKWinScreenShot();
std::unique_ptr<TScreenSource> ProbePortalScreenshot();
std::unique_ptr<TWindowSource> ProbeSwayWindows();

// The screen sources tried after wlroots screencopy, in this order. KWin's and the
// portal's deliver Qt images and are there only in a program with Qt Gui, which adds them
// (UseQtGuiPlatform) before its window system is created.
void AddScreenProbe(TScreenProbe probe);

}  // namespace glimmo
