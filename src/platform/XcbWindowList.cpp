// The windows of one level of the tree, for the pick's window list: every request of the
// level goes out before the first answer is read, so a level costs a few round trips
// however many windows it holds (on a remote display each one costs milliseconds).
#include <algorithm>

#include "platform/ToolkitHooks.h"
#include "platform/XcbWindowSystem.h"

namespace glimmo {
namespace {

// The two requests sent for one window, kept until its answers are read.
struct TPlaceCookies {
    xcb_get_window_attributes_cookie_t Attributes;
    xcb_get_geometry_cookie_t Geometry;
};

}  // namespace

// Reads both answers for a window; together they tell whether it is viewable and which rectangle
// it covers in its parent.
TXcbWindowSystem::TPlace TXcbWindowSystem::PlaceReply(xcb_get_window_attributes_cookie_t attributes,
                                                      xcb_get_geometry_cookie_t geometry) {
    auto* c = connection_.get();
    TXcbReply<xcb_get_window_attributes_reply_t> state(
        xcb_get_window_attributes_reply(c, attributes, nullptr));
    TXcbReply<xcb_get_geometry_reply_t> box(xcb_get_geometry_reply(c, geometry, nullptr));
    TPlace place;
    // Without either answer, the place stays default-constructed.
    if (!state || !box) return place;
    place.Viewable = state->map_state == XCB_MAP_STATE_VIEWABLE;
    // The position is the border's outer corner in the parent's coordinates.
    const int border = box->border_width;
    // For x=10, y=20, a size of 100×50 and a border of 2, the rectangle is {10, 20, 114, 74}.
    place.Rect = {box->x, box->y, box->x + box->width + 2 * border,
                  box->y + box->height + 2 * border};
    return place;
}

std::vector<TWindowInfo> TXcbWindowSystem::VisibleTopLevelInfos(bool withNames) {
    auto* c = connection_.get();
    const std::vector<xcb_window_t> frames = Children(root_);
    std::vector<TPlaceCookies> asked;
    // All attribute and geometry requests go out before PlaceReply reads the first answer.
    for (const xcb_window_t frame : frames)
        asked.push_back({xcb_get_window_attributes(c, frame), xcb_get_geometry(c, frame)});
    std::vector<xcb_window_t> shown;
    std::vector<TRect> rects;
    for (size_t i = 0; i < frames.size(); ++i) {
        const TPlace place = PlaceReply(asked[i].Attributes, asked[i].Geometry);
        if (!place.Viewable) continue;
        shown.push_back(frames[i]);
        rects.push_back(place.Rect);  // the root's children: root coordinates already
    }
    // The loops below index clients, shown and rects together, so they rely on one client per
    // shown frame, in the same order.
    const std::vector<xcb_window_t> clients = ClientsOf(shown);
    std::vector<TStateCookies> states;
    std::vector<TShapeCookies> shapes;
    std::vector<TNameCookies> names;
    for (size_t i = 0; i < clients.size(); ++i) {
        states.push_back(AskState(clients[i]));
        // A client other than its frame sits inside a manager's frame, so its own geometry is
        // asked for too.
        shapes.push_back(AskShape(clients[i], clients[i] != shown[i]));
        if (withNames) names.push_back(AskNames(clients[i]));
    }
    const std::vector<TWindowHandle> own = OwnNativeWindows();
    const auto isOwn = [&](xcb_window_t w) {
        return std::find(own.begin(), own.end(), w) != own.end();
    };
    std::vector<TWindowInfo> infos(clients.size());
    for (size_t i = 0; i < clients.size(); ++i) {
        TWindowInfo& info = infos[i];
        info.Handle = clients[i];
        // ShapeReply starts from the frame's rectangle in root coordinates, and uses it alone when
        // the window is unframed.
        info.Rect = ShapeReply(shapes[i], rects[i]);
        info.Visible = true;
        info.Own = isOwn(clients[i]) || isOwn(shown[i]);
        info.Minimized = MinimizedReply(states[i]);
        if (withNames) ReadNames(names[i], info);
    }
    return infos;
}

std::vector<std::vector<TWindowInfo>> TXcbWindowSystem::VisibleChildWindowInfos(
    const std::vector<TWindowHandle>& parents, bool withNames) {
    auto* c = connection_.get();
    // One list per parent, at the parent's index, even for a parent whose tree or origin fails.
    std::vector<std::vector<TWindowInfo>> result(parents.size());
    std::vector<xcb_query_tree_cookie_t> trees;
    std::vector<xcb_translate_coordinates_cookie_t> origins;
    for (const TWindowHandle parent : parents) {
        if (parent == root_) {  // its children are framed: read apart
            // Empty cookies keep trees and origins aligned with parents; they are never read.
            trees.push_back({});
            origins.push_back({});
            continue;
        }
        trees.push_back(AskChildren(parent));
        origins.push_back(xcb_translate_coordinates(c, parent, root_, 0, 0));
    }
    struct TAsked {
        size_t Of;
        TWindowInfo Info;
        TPlaceCookies Place;
    };
    std::vector<TAsked> asked;
    for (size_t i = 0; i < parents.size(); ++i) {
        if (parents[i] == root_) {
            // The root's level is read by VisibleTopLevelInfos with its own round trips, after the
            // other parents' requests are already out.
            result[i] = VisibleTopLevelInfos(withNames);
            continue;
        }
        const std::vector<xcb_window_t> children = ChildrenReply(trees[i]);
        TXcbReply<xcb_translate_coordinates_reply_t> origin(
            xcb_translate_coordinates_reply(c, origins[i], nullptr));
        // Without the parent's origin, its list stays empty.
        if (!origin) continue;
        for (const xcb_window_t child : children) {
            TAsked entry{i, {}, {xcb_get_window_attributes(c, child), xcb_get_geometry(c, child)}};
            entry.Info.Handle = child;
            entry.Info.Parent = parents[i];
            // The parent's inside corner on the screen, carried to the place of the child.
            entry.Info.Rect = {origin->dst_x, origin->dst_y, 0, 0};
            asked.push_back(entry);
        }
    }
    std::vector<TAsked> shown;
    for (TAsked& entry : asked) {
        const TPlace place = PlaceReply(entry.Place.Attributes, entry.Place.Geometry);
        if (!place.Viewable) continue;
        const int x = entry.Info.Rect.Left, y = entry.Info.Rect.Top;
        // With the parent's inside at (100, 50) and a child place of {5, 10, 45, 30}, the child
        // shows at {105, 60, 145, 80}.
        entry.Info.Rect = {x + place.Rect.Left, y + place.Rect.Top, x + place.Rect.Right,
                           y + place.Rect.Bottom};
        entry.Info.Visible = true;
        shown.push_back(std::move(entry));
    }
    std::vector<TNameCookies> names;
    // Names are asked for only for shown children, all of them before the first answer is read.
    if (withNames)
        for (const TAsked& entry : shown) names.push_back(AskNames(entry.Info.Handle));
    for (size_t i = 0; i < shown.size(); ++i) {
        if (withNames) ReadNames(names[i], shown[i].Info);
        // Each parent's list keeps the order in which its children were asked for.
        result[shown[i].Of].push_back(std::move(shown[i].Info));
    }
    return result;
}

}  // namespace glimmo
