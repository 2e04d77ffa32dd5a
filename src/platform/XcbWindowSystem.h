// The X11 window system over xcb: root grabs through MIT-SHM (plain GetImage when the
// server cannot share memory), the stacking order from the root's children mapped to their
// client windows, EWMH for the active window and titles, XFixes for the cursor image.
#pragma once

#include <xcb/xcb.h>

#include <map>
#include <memory>
#include <string>

#include "platform/WindowSystem.h"
#include "platform/XcbHandles.h"

namespace glimmo {

struct TXcbProperty {
    xcb_atom_t Type = XCB_NONE;
    int Format = 0;
    std::string Bytes;
};

class TXcbWindowSystem : public TWindowSystem {
  public:
    // Connects to $DISPLAY; raises EOutOfResources when there is no display.
    TXcbWindowSystem();
    ~TXcbWindowSystem() override;

    TRect ScreenRect() override;
    TRect DesktopRect() override;
    std::unique_ptr<TBitmap> Grab(const TRect& area, bool withCursor) override;
    TWindowHandle DesktopWindow() override { return root_; }
    TWindowHandle ForegroundWindow() override;
    std::vector<TWindowHandle> TopLevelWindows() override;
    std::vector<TWindowHandle> ChildWindows(TWindowHandle window) override;
    TWindowInfo WindowInfo(TWindowHandle window) override;
    TPoint PointerPosition() override;
    TWindowHandle WindowFromPoint(TPoint point) override;
    std::optional<TCursorImage> CursorImage() override;
    THandOverResult SaveClipboard(const std::function<unsigned long()>& servedRequests,
                                  int idleLimitMs) override;

  private:
    // Whether the server lists monitors (RandR 1.5).
    bool HasMonitors();
    xcb_atom_t Atom(const char* name);
    TXcbProperty Property(xcb_window_t window, xcb_atom_t property, uint32_t maxBytes = 2048);
    std::vector<xcb_window_t> Children(xcb_window_t window);
    xcb_window_t ParentOf(xcb_window_t window);
    xcb_window_t TopAncestor(xcb_window_t window);
    xcb_window_t ClientOf(xcb_window_t window);
    xcb_window_t FindClient(xcb_window_t window, int depth, int& budget);
    bool IsViewable(xcb_window_t window);
    TRect GeometryOnScreen(xcb_window_t window);
    std::string Title(xcb_window_t window);
    std::string ClassName(xcb_window_t window);
    bool IsMinimized(xcb_window_t window);
    bool IsOwn(xcb_window_t window);

    // The shared segment, made (again) when it cannot hold Bytes; null when the server
    // takes none.
    TShmSegment* SegmentFor(uint64_t bytes);
    // Whether the area came through shared memory into Bitmap.
    bool GrabShm(const TRect& area, uint64_t bytes, uint64_t stride, TBitmap& bitmap);
    void GrabGetImage(const TRect& area, TBitmap& bitmap);

    TXcbConnection connection_;
    xcb_screen_t* screen_ = nullptr;
    xcb_window_t root_ = 0;
    int bitsPerPixel_ = 32;
    int scanlinePad_ = 32;
    TPixelFormat format_ = pf32bit;
    bool shmAvailable_ = false;             // the server has MIT-SHM
    bool monitors_ = false;                 // the server lists monitors (RandR 1.5)
    std::unique_ptr<TShmSegment> segment_;  // sized to the screen once made
    std::map<std::string, xcb_atom_t> atoms_;
};

}  // namespace glimmo
