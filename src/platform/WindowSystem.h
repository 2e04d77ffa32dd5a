// The window system as the capture code sees it: screen pixels, the stacking list of
// windows with their geometry and names, the active window, the pointer and its cursor.
// WindowSystem() is the X11 or the Wayland implementation, as the session is, or the
// scripted fake when GLIMMO_FAKE_WINDOWS is set.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "toolkit/Bitmap.h"
#include "toolkit/Exceptions.h"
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
    TRect Rect;  // screen coordinates: the frame included, invisible shadow margins left out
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

// A capture the desktop does not let this program make; the text says why, for the user.
GLIMMO_EXCEPTION(ECaptureUnavailable, EOutOfResources);

// What a window system can do. X11 offers everything; a Wayland desktop only what its
// compositor lets other programs do. Each text is empty where the feature is offered, and
// otherwise the reason it is not: a Japanese sentence shown to the user as it stands.
struct TWindowSystemFeatures {
    std::string GrabMissing;          // screen pixels
    std::string ActiveWindowMissing;  // the active window and its rectangle
    std::string WindowListMissing;    // the windows' rectangles, for a pick
    std::string CursorMissing;        // the mouse cursor in a grab
    bool CursorInGrab = false;        // Grab draws the cursor itself; no CursorImage
    // The desktop picks a window itself (GrabPickedWindow) where it tells no window list.
    bool PicksWindows = false;

    bool CanGrab() const { return GrabMissing.empty(); }
    bool HasActiveWindow() const { return ActiveWindowMissing.empty(); }
    bool HasWindowList() const { return WindowListMissing.empty(); }
    bool CanDrawCursor() const { return CursorMissing.empty(); }
};

// Follows one of this program's windows while it is being hidden: Gone() tells, without
// waiting, whether the screen no longer shows it, so that a grab now leaves it out.
class THideWatch {
  public:
    virtual ~THideWatch() = default;
    virtual bool Gone() = 0;
};

// A control that a program draws inside one of its windows without a window of its own,
// as the program describes it to assistive technologies.
struct TControlInfo {
    TRect Rect;  // screen coordinates
    std::string Name;
    std::string Role;  // what kind of control: "push button", "text"
};

// Finds controls inside top-level windows for the life of one pick: a program that keeps
// it waiting is left out until the finder goes, so one hung program costs one wait.
class TControlFinder {
  public:
    virtual ~TControlFinder() = default;
    // The deepest control showing under Point inside top-level Window, or nothing.
    virtual std::optional<TControlInfo> ControlAt(TWindowHandle window, TPoint point) = 0;
};

// How asking the desktop's clipboard manager to keep a copy ended.
enum class THandOverResult { NotOwner, NoManager, Saved, Refused, TimedOut };

class TWindowSystem {
  public:
    virtual ~TWindowSystem() = default;

    // The primary screen in root coordinates: the whole root window, or the primary monitor
    // where the display is split into monitors (then it need not start at (0, 0)).
    virtual TRect ScreenRect() = 0;
    // The whole desktop, every monitor: the X root window, the union of a Wayland desktop's
    // outputs. Where there is one screen, ScreenRect.
    virtual TRect DesktopRect() { return ScreenRect(); }
    virtual TWindowSystemFeatures Features() { return {}; }

    // Pixels of Area in the screen's own depth: pf32bit for 24- and 32-bit screens, pf16bit
    // for 16-bit ones. WithCursor matters only where Features().CursorInGrab: elsewhere the
    // caller paints CursorImage. Area must be non-empty and lie within DesktopRect, on any
    // monitor. Any other area raises EInvalidGraphicOperation; a desktop
    // that offers no pixels raises ECaptureUnavailable.
    virtual std::unique_ptr<TBitmap> Grab(const TRect& area, bool withCursor) = 0;
    // The active window's picture, where the system gives it without telling its place
    // (KWin); null elsewhere, and the caller grabs the active window's rectangle.
    virtual std::unique_ptr<TBitmap> GrabActiveWindow(bool /*withCursor*/) { return nullptr; }
    // Where Features().PicksWindows: the picture of the window the user picked in the
    // desktop's own pick, null when the user cancelled it.
    virtual std::unique_ptr<TBitmap> GrabPickedWindow(bool /*withCursor*/) { return nullptr; }
    // For a program that grabs once, saves and ends: a grab's bitmap may then keep the
    // memory the pixels arrived in (X11's shared segment) instead of a copy of its own.
    virtual void SetOneShot(bool /*oneShot*/) {}

    virtual TWindowHandle DesktopWindow() = 0;
    // The active window, or NoWindow.
    virtual TWindowHandle ForegroundWindow() = 0;
    // Top-level windows, topmost first, the desktop not among them.
    virtual std::vector<TWindowHandle> TopLevelWindows() = 0;
    // Direct children of Window, topmost first.
    virtual std::vector<TWindowHandle> ChildWindows(TWindowHandle window) = 0;
    // Unknown or vanished windows come back invisible.
    virtual TWindowInfo WindowInfo(TWindowHandle window) = 0;
    // The visible direct children of each of Parents, topmost first, as WindowInfo gives
    // them; for the DesktopWindow, the visible top-level windows. A system that talks to a
    // server asks for a whole level at once, so that the time does not grow with the
    // number of windows. Titles and class names are read only WithNames.
    virtual std::vector<std::vector<TWindowInfo>> VisibleChildWindowInfos(
        const std::vector<TWindowHandle>& parents, bool withNames);

    virtual TPoint PointerPosition() = 0;
    // The top-level window under Point, or NoWindow over the bare desktop.
    virtual TWindowHandle WindowFromPoint(TPoint point) = 0;
    // The cursor shown right now, or nothing when the system cannot tell.
    virtual std::optional<TCursorImage> CursorImage() = 0;
    // Made just before Window (one of this program's) is hidden. By default the window is
    // gone once WindowInfo calls it invisible.
    virtual std::unique_ptr<THideWatch> WatchHiding(TWindowHandle window);

    // A finder for the controls programs draw inside their windows, or null where the
    // desktop offers no way to ask them.
    virtual std::unique_ptr<TControlFinder> ControlFinder() { return nullptr; }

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
