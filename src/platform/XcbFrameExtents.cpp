// Where a top-level window shows: its client area and the margins named around it, asked
// together with the rest of a level of the window list.
#include "platform/FrameExtents.h"
#include "platform/XcbWindowSystem.h"

namespace glimmo {

TXcbWindowSystem::TShapeCookies TXcbWindowSystem::AskShape(xcb_window_t client, bool framed) {
    auto* c = connection_.get();
    TShapeCookies cookies;
    cookies.Framed = framed;
    if (framed) {
        cookies.Geometry = xcb_get_geometry(c, client);
        cookies.Origin = xcb_translate_coordinates(c, client, root_, 0, 0);
    }
    cookies.DrawnMargins = AskProperty(client, Atom("_GTK_FRAME_EXTENTS"), 16);
    cookies.ManagerFrame = AskProperty(client, Atom("_NET_FRAME_EXTENTS"), 16);
    return cookies;
}

TRect TXcbWindowSystem::ShapeReply(const TShapeCookies& cookies, const TRect& frame) {
    auto* c = connection_.get();
    TRect client = frame;  // a window without a manager's frame is its own client
    if (cookies.Framed) {
        TXcbReply<xcb_get_geometry_reply_t> geometry(
            xcb_get_geometry_reply(c, cookies.Geometry, nullptr));
        TXcbReply<xcb_translate_coordinates_reply_t> origin(
            xcb_translate_coordinates_reply(c, cookies.Origin, nullptr));
        if (geometry && origin)
            client = {origin->dst_x, origin->dst_y, origin->dst_x + geometry->width,
                      origin->dst_y + geometry->height};
    }
    const TXcbProperty drawn = PropertyReply(cookies.DrawnMargins);
    const TXcbProperty managed = PropertyReply(cookies.ManagerFrame);
    return ShownWindowRect(frame, client, ReadFrameExtents(drawn.Format, drawn.Bytes),
                           ReadFrameExtents(managed.Format, managed.Bytes));
}

}  // namespace glimmo
