// The window tree of the X server as a stacking list of client windows. A reparenting
// window manager puts each client inside a frame that is a child of the root; the frame
// gives the stacking position and the rectangle, the client gives names and state.
#include <QGuiApplication>
#include <QWindow>
#include <algorithm>
#include <cstring>

#include "platform/TextProperty.h"
#include "platform/XcbWindowSystem.h"

namespace glimmo {
namespace {

constexpr int MaxClientSearchDepth = 4;
constexpr int MaxClientSearchWindows = 64;
constexpr uint32_t IconicState = 3;

uint32_t FirstCard32(const TXcbProperty& property) {
    uint32_t value = 0;
    if (property.Format == 32 && property.Bytes.size() >= 4)
        std::memcpy(&value, property.Bytes.data(), 4);
    return value;
}

}  // namespace

std::vector<xcb_window_t> TXcbWindowSystem::Children(xcb_window_t window) {
    TXcbReply<xcb_query_tree_reply_t> reply(xcb_query_tree_reply(
        connection_.get(), xcb_query_tree(connection_.get(), window), nullptr));
    if (!reply) return {};
    const xcb_window_t* children = xcb_query_tree_children(reply.get());
    // The server lists children bottom to top.
    std::vector<xcb_window_t> result(children,
                                     children + xcb_query_tree_children_length(reply.get()));
    std::reverse(result.begin(), result.end());
    return result;
}

xcb_window_t TXcbWindowSystem::ParentOf(xcb_window_t window) {
    TXcbReply<xcb_query_tree_reply_t> reply(xcb_query_tree_reply(
        connection_.get(), xcb_query_tree(connection_.get(), window), nullptr));
    return reply ? reply->parent : XCB_NONE;
}

xcb_window_t TXcbWindowSystem::TopAncestor(xcb_window_t window) {
    for (int depth = 0; depth < 64 && window != XCB_NONE; ++depth) {
        const xcb_window_t parent = ParentOf(window);
        if (parent == root_ || parent == XCB_NONE) return window;
        window = parent;
    }
    return window;
}

// The client inside a frame: the window that carries WM_STATE. Without a window manager
// there is no WM_STATE and the window is its own client.
xcb_window_t TXcbWindowSystem::ClientOf(xcb_window_t window) {
    int budget = MaxClientSearchWindows;
    const xcb_window_t client = FindClient(window, 0, budget);
    return client != XCB_NONE ? client : window;
}

// Depth first, topmost child first. The budget bounds the search, so that a program with
// a huge tree of unmanaged windows cannot stall the walk.
xcb_window_t TXcbWindowSystem::FindClient(xcb_window_t window, int depth, int& budget) {
    if (--budget < 0) return XCB_NONE;
    if (Property(window, Atom("WM_STATE"), 8).Type != XCB_NONE) return window;
    if (depth >= MaxClientSearchDepth) return XCB_NONE;
    for (xcb_window_t child : Children(window)) {
        const xcb_window_t client = FindClient(child, depth + 1, budget);
        if (client != XCB_NONE || budget < 0) return client;
    }
    return XCB_NONE;
}

bool TXcbWindowSystem::IsViewable(xcb_window_t window) {
    TXcbReply<xcb_get_window_attributes_reply_t> reply(xcb_get_window_attributes_reply(
        connection_.get(), xcb_get_window_attributes(connection_.get(), window), nullptr));
    return reply && reply->map_state == XCB_MAP_STATE_VIEWABLE;
}

TRect TXcbWindowSystem::GeometryOnScreen(xcb_window_t window) {
    auto* c = connection_.get();
    const auto geometryCookie = xcb_get_geometry(c, window);
    const auto originCookie = xcb_translate_coordinates(c, window, root_, 0, 0);
    TXcbReply<xcb_get_geometry_reply_t> geometry(
        xcb_get_geometry_reply(c, geometryCookie, nullptr));
    TXcbReply<xcb_translate_coordinates_reply_t> origin(
        xcb_translate_coordinates_reply(c, originCookie, nullptr));
    if (!geometry || !origin) return {};
    const int border = geometry->border_width;
    return {origin->dst_x - border, origin->dst_y - border,
            origin->dst_x + geometry->width + border, origin->dst_y + geometry->height + border};
}

std::string TXcbWindowSystem::Title(xcb_window_t window) {
    const TXcbProperty net = Property(window, Atom("_NET_WM_NAME"));
    if (net.Type == Atom("UTF8_STRING")) return DecodeUtf8(net.Bytes);
    const TXcbProperty name = Property(window, XCB_ATOM_WM_NAME);
    if (name.Type == XCB_ATOM_STRING) return DecodeLatin1(name.Bytes);
    if (name.Type == Atom("COMPOUND_TEXT")) return DecodeCompoundText(name.Bytes);
    if (name.Type == Atom("UTF8_STRING")) return DecodeUtf8(name.Bytes);
    return {};
}

std::string TXcbWindowSystem::ClassName(xcb_window_t window) {
    // WM_CLASS holds the instance name and the class name, each ended by a zero byte.
    const std::string bytes = Property(window, XCB_ATOM_WM_CLASS).Bytes;
    const auto split = bytes.find('\0');
    if (split == std::string::npos) return DecodeLatin1(bytes);
    std::string className = bytes.substr(split + 1);
    className = className.substr(0, className.find('\0'));
    return DecodeLatin1(className.empty() ? bytes.substr(0, split) : className);
}

bool TXcbWindowSystem::IsMinimized(xcb_window_t window) {
    if (FirstCard32(Property(window, Atom("WM_STATE"), 8)) == IconicState) return true;
    const TXcbProperty states = Property(window, Atom("_NET_WM_STATE"), 64);
    const xcb_atom_t hidden = Atom("_NET_WM_STATE_HIDDEN");
    for (size_t i = 0; states.Format == 32 && i + 4 <= states.Bytes.size(); i += 4) {
        uint32_t state = 0;
        std::memcpy(&state, states.Bytes.data() + i, 4);
        if (state == hidden) return true;
    }
    return false;
}

// This process's windows are Qt's: known by their ids, which no other program can claim
// (a process id in _NET_WM_PID is anybody's to set).
bool TXcbWindowSystem::IsOwn(xcb_window_t window) {
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return false;
    const QWindowList windows = QGuiApplication::allWindows();
    return std::any_of(windows.begin(), windows.end(), [window](const QWindow* own) {
        return own->handle() && static_cast<xcb_window_t>(own->winId()) == window;
    });
}

std::vector<TWindowHandle> TXcbWindowSystem::TopLevelWindows() {
    std::vector<TWindowHandle> result;
    for (xcb_window_t frame : Children(root_)) result.push_back(ClientOf(frame));
    return result;
}

std::vector<TWindowHandle> TXcbWindowSystem::ChildWindows(TWindowHandle window) {
    return Children(window);
}

TWindowInfo TXcbWindowSystem::WindowInfo(TWindowHandle window) {
    TWindowInfo info;
    info.Handle = window;
    if (window == root_) {
        info.Rect = ScreenRect();
        info.Visible = true;
        return info;
    }
    const xcb_window_t top = TopAncestor(window);
    const bool topLevel = top == window || ClientOf(top) == window;
    if (topLevel) {
        info.Rect = GeometryOnScreen(top);
        info.Visible = IsViewable(top);
        info.Own = IsOwn(window) || IsOwn(top);
    } else {
        info.Parent = ParentOf(window);
        info.Rect = GeometryOnScreen(window);
        info.Visible = IsViewable(window);
    }
    info.Minimized = IsMinimized(window);
    info.Title = Title(window);
    info.ClassName = ClassName(window);
    return info;
}

}  // namespace glimmo
