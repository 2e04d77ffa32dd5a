// The cursor image through XFixes: the server draws the cursor itself and never puts it in
// a grab, so a capture that wants it paints this image.
#include <xcb/xfixes.h>

#include "platform/XcbWindowSystem.h"

namespace glimmo {
namespace {

constexpr int MaxCursorSide = 512;

}  // namespace

std::optional<TCursorImage> TXcbWindowSystem::CursorImage() {
    auto* c = connection_.get();
    // XFixes answers only clients that announced the version they speak.
    TXcbReply<xcb_xfixes_query_version_reply_t> version(xcb_xfixes_query_version_reply(
        c, xcb_xfixes_query_version(c, XCB_XFIXES_MAJOR_VERSION, XCB_XFIXES_MINOR_VERSION),
        nullptr));
    if (!version) return std::nullopt;
    TXcbReply<xcb_xfixes_get_cursor_image_reply_t> reply(
        xcb_xfixes_get_cursor_image_reply(c, xcb_xfixes_get_cursor_image(c), nullptr));
    // Cursors are small; anything larger is not a cursor worth painting.
    if (!reply || reply->width == 0 || reply->height == 0 || reply->width > MaxCursorSide ||
        reply->height > MaxCursorSide)
        return std::nullopt;
    const size_t count = static_cast<size_t>(reply->width) * reply->height;
    if (static_cast<size_t>(xcb_xfixes_get_cursor_image_cursor_image_length(reply.get())) < count)
        return std::nullopt;
    TCursorImage image;
    image.Width = reply->width;
    image.Height = reply->height;
    image.HotX = reply->xhot;
    image.HotY = reply->yhot;
    const uint32_t* pixels = xcb_xfixes_get_cursor_image_cursor_image(reply.get());
    image.Pixels.assign(pixels, pixels + count);
    return image;
}

}  // namespace glimmo
