// The X11 window system over xcb: root grabs through MIT-SHM (plain GetImage when the
// server cannot share memory), the stacking order from the root's children mapped to their
// client windows, EWMH for the active window and titles, XFixes for the cursor image.
#pragma once

#include <xcb/damage.h>
#include <xcb/xcb.h>

#include <initializer_list>
#include <map>
#include <memory>
#include <string>

#include "platform/WindowSystem.h"
#include "platform/XcbHandles.h"

namespace glimmo {
struct TAccessibleWindowFacts;
}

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
    void SetOneShot(bool oneShot) override { oneShot_ = oneShot; }
    TWindowHandle DesktopWindow() override { return root_; }
    TWindowHandle ForegroundWindow() override;
    std::vector<TWindowHandle> TopLevelWindows() override;
    std::vector<TWindowHandle> ChildWindows(TWindowHandle window) override;
    TWindowInfo WindowInfo(TWindowHandle window) override;
    std::vector<std::vector<TWindowInfo>> VisibleChildWindowInfos(
        const std::vector<TWindowHandle>& parents, bool withNames) override;
    TPoint PointerPosition() override;
    TWindowHandle WindowFromPoint(TPoint point) override;
    std::optional<TCursorImage> CursorImage() override;
    std::unique_ptr<THideWatch> WatchHiding(TWindowHandle window) override;
    // Over the accessibility bus where it runs.
    std::unique_ptr<TControlFinder> ControlFinder() override;
    THandOverResult SaveClipboard(const std::function<unsigned long()>& servedRequests,
                                  int idleLimitMs) override;

    // How many requests this connection has sent so far (a measure of what a walk costs).
    uint32_t RequestsSent();

  private:
    // Requests go out at once; their replies are read afterwards, in any number.
    struct TNameCookies {
        xcb_get_property_cookie_t NetName, Name, Class;
    };
    struct TStateCookies {
        xcb_get_property_cookie_t WmState, NetState;
    };
    struct TShapeCookies {
        bool Framed = false;  // the client sits inside a frame window of the manager
        xcb_get_geometry_cookie_t Geometry{};
        xcb_translate_coordinates_cookie_t Origin{};
        xcb_get_property_cookie_t DrawnMargins{}, ManagerFrame{};
    };
    struct TPlace {
        bool Viewable = false;
        TRect Rect;  // in the parent's coordinates, border included
    };

    // What the finder of controls needs to know of a top-level client window.
    std::optional<TAccessibleWindowFacts> AccessibleFacts(TWindowHandle window);
    // Whether the server lists monitors (RandR 1.5).
    bool HasMonitors();
    xcb_atom_t Atom(const char* name);
    void InternAtoms(std::initializer_list<const char*> names);
    TXcbProperty Property(xcb_window_t window, xcb_atom_t property, uint32_t maxBytes = 2048);
    xcb_get_property_cookie_t AskProperty(xcb_window_t window, xcb_atom_t property,
                                          uint32_t maxBytes = 2048);
    TXcbProperty PropertyReply(xcb_get_property_cookie_t cookie);
    xcb_query_tree_cookie_t AskChildren(xcb_window_t window);
    std::vector<xcb_window_t> ChildrenReply(xcb_query_tree_cookie_t cookie);
    std::vector<xcb_window_t> Children(xcb_window_t window);
    xcb_window_t ParentOf(xcb_window_t window);
    xcb_window_t TopAncestor(xcb_window_t window);
    std::vector<xcb_window_t> ClientsOf(const std::vector<xcb_window_t>& windows);
    xcb_window_t ClientOf(xcb_window_t window);
    bool IsViewable(xcb_window_t window);
    TRect GeometryOnScreen(xcb_window_t window);
    TNameCookies AskNames(xcb_window_t window);
    void ReadNames(const TNameCookies& cookies, TWindowInfo& info);
    TStateCookies AskState(xcb_window_t window);
    bool MinimizedReply(const TStateCookies& cookies);
    TShapeCookies AskShape(xcb_window_t client, bool framed);
    // Where the client shows, its frame window (or itself, unframed) being at Frame.
    TRect ShapeReply(const TShapeCookies& cookies, const TRect& frame);
    TPlace PlaceReply(xcb_get_window_attributes_cookie_t attributes,
                      xcb_get_geometry_cookie_t geometry);
    std::vector<TWindowInfo> VisibleTopLevelInfos(bool withNames);
    xcb_damage_damage_t WatchRootDamage(uint8_t& firstEvent);

    // The shared segment, made (again) when it cannot hold Bytes; null when the server
    // takes none.
    TShmSegment* SegmentFor(uint64_t bytes);
    // The area through shared memory, or null when it could not come that way.
    std::unique_ptr<TBitmap> GrabShm(const TRect& area, uint64_t bytes, uint64_t stride);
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
    bool oneShot_ = false;                  // grabs keep the segment as their pixels
    std::map<std::string, xcb_atom_t> atoms_;
};

}  // namespace glimmo
