// The window tree of the X server as a stacking list of client windows. A reparenting
// window manager puts each client inside a frame that is a child of the root; the frame
// gives the stacking position and the rectangle, the client gives names and state.
#include <algorithm>
#include <cstring>

#include "platform/TextProperty.h"
#include "platform/ToolkitHooks.h"
#include "platform/XcbWindowSystem.h"

namespace glimmo {
namespace {

// Depth 0 is the starting window itself, so with this limit five levels are examined.
constexpr int MaxClientSearchDepth = 4;
// Counts WM_STATE requests per starting window across all levels, not per level.
constexpr int MaxClientSearchWindows = 64;
// The WM_STATE state value of an iconified window in ICCCM.
constexpr uint32_t IconicState = 3;

// Gives 0 for a property of another format or shorter than four bytes, so a missing WM_STATE never
// reads as iconic.
uint32_t FirstCard32(const TXcbProperty& property) {
    uint32_t value = 0;
    if (property.Format == 32 && property.Bytes.size() >= 4)
        std::memcpy(&value, property.Bytes.data(), 4);
    return value;
}

std::string ClassNameOf(const std::string& bytes) {
    // WM_CLASS holds the instance name and the class name, each ended by a zero byte.
    const auto split = bytes.find('\0');
    // Without a zero byte, the whole value is taken as one name.
    if (split == std::string::npos) return DecodeLatin1(bytes);
    std::string className = bytes.substr(split + 1);
    className = className.substr(0, className.find('\0'));
    // Example: "xterm\0XTerm\0" gives XTerm, while "xterm\0" has an empty class part and falls
    // back to the instance name xterm.
    return DecodeLatin1(className.empty() ? bytes.substr(0, split) : className);
}

}  // namespace

xcb_query_tree_cookie_t TXcbWindowSystem::AskChildren(xcb_window_t window) {
    return xcb_query_tree(connection_.get(), window);
}

std::vector<xcb_window_t> TXcbWindowSystem::ChildrenReply(xcb_query_tree_cookie_t cookie) {
    TXcbReply<xcb_query_tree_reply_t> reply(
        xcb_query_tree_reply(connection_.get(), cookie, nullptr));
    // A failed reply, for example for a window that has just gone away, yields no children rather
    // than an error.
    if (!reply) return {};
    const xcb_window_t* children = xcb_query_tree_children(reply.get());
    // The server lists children bottom to top.
    std::vector<xcb_window_t> result(children,
                                     children + xcb_query_tree_children_length(reply.get()));
    // Reversed so index 0 is the topmost child, the order TopLevelWindows returns and ClientsOf
    // searches in.
    std::reverse(result.begin(), result.end());
    return result;
}

std::vector<xcb_window_t> TXcbWindowSystem::Children(xcb_window_t window) {
    return ChildrenReply(AskChildren(window));
}

xcb_window_t TXcbWindowSystem::ParentOf(xcb_window_t window) {
    TXcbReply<xcb_query_tree_reply_t> reply(xcb_query_tree_reply(
        connection_.get(), xcb_query_tree(connection_.get(), window), nullptr));
    return reply ? reply->parent : XCB_NONE;
}

// Climbs parent links until the next parent is the root or cannot be read, returning the root's
// child that holds the window, which is the frame under a reparenting manager. Each step is a
// blocking round trip, and the climb stops after 64 steps.
xcb_window_t TXcbWindowSystem::TopAncestor(xcb_window_t window) {
    for (int depth = 0; depth < 64 && window != XCB_NONE; ++depth) {
        const xcb_window_t parent = ParentOf(window);
        if (parent == root_ || parent == XCB_NONE) return window;
        window = parent;
    }
    return window;
}

// The client inside a frame is the window that carries WM_STATE; without a window manager
// there is none, and the window is its own client. The search goes down one level at a
// time for every window at once, topmost child first, and gives up after a few levels and
// windows, so that neither many windows nor a huge tree of unmanaged ones stall it.
std::vector<xcb_window_t> TXcbWindowSystem::ClientsOf(const std::vector<xcb_window_t>& windows) {
    struct TCandidate {
        size_t Of;  // index into Windows
        xcb_window_t Window;
    };
    // clients[i] stays None until a WM_STATE carrier is found for windows[i], and budget[i] holds
    // the requests still allowed for it.
    std::vector<xcb_window_t> clients(windows.size(), XCB_NONE);
    std::vector<int> budget(windows.size(), MaxClientSearchWindows);
    std::vector<TCandidate> level;
    for (size_t i = 0; i < windows.size(); ++i) level.push_back({i, windows[i]});
    const xcb_atom_t wmState = Atom("WM_STATE");
    for (int depth = 0; !level.empty(); ++depth) {
        std::vector<TCandidate> asked;
        std::vector<xcb_get_property_cookie_t> cookies;
        for (const TCandidate& candidate : level)
            if (--budget[candidate.Of] >= 0) {
                asked.push_back(candidate);
                cookies.push_back(AskProperty(candidate.Window, wmState, 8));
            }
        // A level's requests are all sent before any reply is read. Within a level, the first
        // match in list order wins, and children are listed topmost first, so the topmost carrier
        // is kept.
        for (size_t i = 0; i < asked.size(); ++i)
            if (PropertyReply(cookies[i]).Type != XCB_NONE && clients[asked[i].Of] == XCB_NONE)
                clients[asked[i].Of] = asked[i].Window;
        // The break comes after the replies are read, so the deepest level is still checked but
        // its children are never asked for.
        if (depth >= MaxClientSearchDepth) break;
        // Windows whose client is known stop descending. The rest ask for their children, again
        // sending every request before reading any reply.
        std::erase_if(asked, [&](const TCandidate& c) { return clients[c.Of] != XCB_NONE; });
        std::vector<xcb_query_tree_cookie_t> trees;
        for (const TCandidate& candidate : asked) trees.push_back(AskChildren(candidate.Window));
        level.clear();
        for (size_t i = 0; i < asked.size(); ++i)
            for (const xcb_window_t child : ChildrenReply(trees[i]))
                level.push_back({asked[i].Of, child});
    }
    // Each entry left None becomes its own window, so the result has one entry per input, in input
    // order.
    for (size_t i = 0; i < windows.size(); ++i)
        if (clients[i] == XCB_NONE) clients[i] = windows[i];
    return clients;
}

xcb_window_t TXcbWindowSystem::ClientOf(xcb_window_t window) {
    return ClientsOf({window}).front();
}

bool TXcbWindowSystem::IsViewable(xcb_window_t window) {
    TXcbReply<xcb_get_window_attributes_reply_t> reply(xcb_get_window_attributes_reply(
        connection_.get(), xcb_get_window_attributes(connection_.get(), window), nullptr));
    return reply && reply->map_state == XCB_MAP_STATE_VIEWABLE;
}

// Both requests go out before either reply is read. The border is added on every side: a 100×50
// window with a 2-pixel border whose inside corner is at (10, 20) gives (8, 18, 112, 72). If
// either reply fails, the result is an empty rect.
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

TXcbWindowSystem::TNameCookies TXcbWindowSystem::AskNames(xcb_window_t window) {
    // Each property is asked with the default 2048-byte cap, so a longer value comes back cut to
    // that length.
    return {AskProperty(window, Atom("_NET_WM_NAME")), AskProperty(window, XCB_ATOM_WM_NAME),
            AskProperty(window, XCB_ATOM_WM_CLASS)};
}

// All three replies are read before any choice is made. _NET_WM_NAME is used only when typed
// UTF8_STRING. Otherwise WM_NAME is decoded by its type, and any other type leaves Title as it
// was.
void TXcbWindowSystem::ReadNames(const TNameCookies& cookies, TWindowInfo& info) {
    const TXcbProperty net = PropertyReply(cookies.NetName);
    const TXcbProperty name = PropertyReply(cookies.Name);
    info.ClassName = ClassNameOf(PropertyReply(cookies.Class).Bytes);
    if (net.Type == Atom("UTF8_STRING"))
        info.Title = DecodeUtf8(net.Bytes);
    else if (name.Type == XCB_ATOM_STRING)
        info.Title = DecodeLatin1(name.Bytes);
    else if (name.Type == Atom("COMPOUND_TEXT"))
        info.Title = DecodeCompoundText(name.Bytes);
    else if (name.Type == Atom("UTF8_STRING"))
        info.Title = DecodeUtf8(name.Bytes);
}

TXcbWindowSystem::TStateCookies TXcbWindowSystem::AskState(xcb_window_t window) {
    // WM_STATE needs only its first 32-bit field (8 bytes asked). _NET_WM_STATE gets 64 bytes,
    // room for 16 state atoms.
    return {AskProperty(window, Atom("WM_STATE"), 8),
            AskProperty(window, Atom("_NET_WM_STATE"), 64)};
}

bool TXcbWindowSystem::MinimizedReply(const TStateCookies& cookies) {
    // Both replies are read before the early return, so neither request is left unanswered.
    const bool iconic = FirstCard32(PropertyReply(cookies.WmState)) == IconicState;
    const TXcbProperty states = PropertyReply(cookies.NetState);
    if (iconic) return true;
    const xcb_atom_t hidden = Atom("_NET_WM_STATE_HIDDEN");
    // The list is scanned only when its format is 32, four bytes at a time, and a trailing partial
    // item is ignored.
    for (size_t i = 0; states.Format == 32 && i + 4 <= states.Bytes.size(); i += 4) {
        uint32_t state = 0;
        std::memcpy(&state, states.Bytes.data() + i, 4);
        if (state == hidden) return true;
    }
    return false;
}

std::vector<TWindowHandle> TXcbWindowSystem::TopLevelWindows() {
    // The root's children, topmost first, each replaced by the client found below it; a child with
    // no client found stands for itself.
    const std::vector<xcb_window_t> clients = ClientsOf(Children(root_));
    return {clients.begin(), clients.end()};
}

std::vector<TWindowHandle> TXcbWindowSystem::ChildWindows(TWindowHandle window) {
    // Plain children, topmost first, with no client lookup.
    return Children(window);
}

TWindowInfo TXcbWindowSystem::WindowInfo(TWindowHandle window) {
    TWindowInfo info;
    info.Handle = window;
    if (window == root_) {
        // The root is reported as the whole screen and always visible, with no state or names
        // read.
        info.Rect = ScreenRect();
        info.Visible = true;
        return info;
    }
    const xcb_window_t top = TopAncestor(window);
    // A window counts as top-level when it is the root's child itself or the client found under
    // that child. In that case the frame's screen rectangle and map state describe it, and framed
    // is passed as true only when the client differs from the frame.
    const bool topLevel = top == window || ClientOf(top) == window;
    if (topLevel) {
        info.Rect = ShapeReply(AskShape(window, window != top), GeometryOnScreen(top));
        info.Visible = IsViewable(top);
        const auto own = OwnNativeWindows();
        // Own when either the client or its frame is among the toolkit's own native windows.
        info.Own = std::find(own.begin(), own.end(), window) != own.end() ||
                   std::find(own.begin(), own.end(), top) != own.end();
    } else {
        // A nested window uses its own parent, geometry and map state, with no frame involved.
        info.Parent = ParentOf(window);
        info.Rect = GeometryOnScreen(window);
        info.Visible = IsViewable(window);
    }
    // The five state and name requests are all sent before any of their replies is read.
    const TStateCookies state = AskState(window);
    const TNameCookies names = AskNames(window);
    info.Minimized = MinimizedReply(state);
    ReadNames(names, info);
    return info;
}

}  // namespace glimmo
