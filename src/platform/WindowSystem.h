// The window system as the capture code sees it: screen pixels, the stacking list of
// windows with their geometry and names, the active window, the pointer and its cursor.
// WindowSystem() is the X11 implementation, or the scripted fake when GLIMMO_FAKE_WINDOWS is set.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "toolkit/Bitmap.h"
#include "toolkit/Graphic.h"

namespace glimmo {

using TWindowHandle = uint32_t;
inline constexpr TWindowHandle NoWindow = 0;

struct TPoint {
    int X = 0, Y = 0;
    friend bool operator==(const TPoint&, const TPoint&) = default;
};

// Left <= x < Right and Top <= y < Bottom.
inline bool PtInRect(const TRect& rect, TPoint point) {
    return rect.Left <= point.X && point.X < rect.Right && rect.Top <= point.Y &&
           point.Y < rect.Bottom;
}

struct TWindowInfo {
    TWindowHandle Handle = NoWindow;
    TWindowHandle Parent = NoWindow;  // NoWindow for a top-level window
    TRect Rect;                       // screen coordinates, window-manager frame included
    bool Visible = false;
    bool Minimized = false;
    bool Own = false;   // one of this process's windows
    std::string Title;  // UTF-8
    std::string ClassName;
};

// Premultiplied ARGB, rows top-down; the hotspot is the pixel that marks the pointer position.
struct TCursorImage {
    int Width = 0, Height = 0, HotX = 0, HotY = 0;
    std::vector<uint32_t> Pixels;
};

// How asking the desktop's clipboard manager to keep a copy ended.
enum class THandOverResult { NotOwner, NoManager, Saved, Refused, TimedOut };

class TWindowSystem {
  public:
    virtual ~TWindowSystem() = default;

    // The primary screen in root coordinates: the whole root window, or the primary monitor
    // where the display is split into monitors (then it need not start at (0, 0)).
    virtual TRect ScreenRect() = 0;
    // Pixels of Area (which must lie within ScreenRect) in the screen's own depth:
    // pf32bit for 24- and 32-bit screens, pf16bit for 16-bit ones.
    virtual std::unique_ptr<TBitmap> Grab(const TRect& area) = 0;

    virtual TWindowHandle DesktopWindow() = 0;
    // The active window, or NoWindow.
    virtual TWindowHandle ForegroundWindow() = 0;
    // Top-level windows, topmost first, the desktop not among them.
    virtual std::vector<TWindowHandle> TopLevelWindows() = 0;
    // Direct children of Window, topmost first.
    virtual std::vector<TWindowHandle> ChildWindows(TWindowHandle window) = 0;
    // Unknown or vanished windows come back invisible.
    virtual TWindowInfo WindowInfo(TWindowHandle window) = 0;

    virtual TPoint PointerPosition() = 0;
    // The top-level window under Point, or NoWindow over the bare desktop.
    virtual TWindowHandle WindowFromPoint(TPoint point) = 0;
    // The cursor shown right now, or nothing when the system cannot tell.
    virtual std::optional<TCursorImage> CursorImage() = 0;

    // Asks the desktop's clipboard manager to save what this program offers on the
    // clipboard (which it must own), running the event loop without user input meanwhile so
    // that the manager's requests are served. ServedRequests counts the requests served so
    // far: the wait gives up after IdleLimitMs with neither a request nor an answer.
    virtual THandOverResult SaveClipboard(const std::function<unsigned long()>& servedRequests,
                                          int idleLimitMs) = 0;
};

// The process's window system, created on first use.
TWindowSystem& WindowSystem();
// Replaces it (tests install a fake); returns the previous one.
std::unique_ptr<TWindowSystem> SetWindowSystem(std::unique_ptr<TWindowSystem> system);

}  // namespace glimmo
