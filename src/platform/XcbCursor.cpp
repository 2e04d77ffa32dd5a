// The cursor image through XFixes: the server draws the cursor itself and never puts it in
// a grab, so a capture that wants it paints this image.
#include <xcb/xfixes.h>

#include <algorithm>
#include <cstdint>

#include "platform/XcbWindowSystem.h"

namespace glimmo {

// Any size is drawn (magnifying desktops make cursors of several hundred pixels); only the
// part that can lie on the screen is kept, so a cursor the size of a wall costs no more
// than the screen.
std::optional<TCursorImage> TXcbWindowSystem::CursorImage() {
    auto* c = connection_.get();
    // XFixes answers only clients that announced the version they speak.
    TXcbReply<xcb_xfixes_query_version_reply_t> version(xcb_xfixes_query_version_reply(
        c, xcb_xfixes_query_version(c, XCB_XFIXES_MAJOR_VERSION, XCB_XFIXES_MINOR_VERSION),
        nullptr));
    if (!version) return std::nullopt;
    TXcbReply<xcb_xfixes_get_cursor_image_reply_t> reply(
        xcb_xfixes_get_cursor_image_reply(c, xcb_xfixes_get_cursor_image(c), nullptr));
    if (!reply || reply->width == 0 || reply->height == 0) return std::nullopt;
    const int width = reply->width, height = reply->height;
    if (xcb_xfixes_get_cursor_image_cursor_image_length(reply.get()) < int64_t{width} * height)
        return std::nullopt;
    // The columns and rows that land on the root window while the pointer is where the
    // reply says.
    const int left = std::max(0, reply->xhot - reply->x);
    const int top = std::max(0, reply->yhot - reply->y);
    const int right = std::min(width, reply->xhot - reply->x + screen_->width_in_pixels);
    const int bottom = std::min(height, reply->yhot - reply->y + screen_->height_in_pixels);
    if (left >= right || top >= bottom) return std::nullopt;
    TCursorImage image;
    image.Width = right - left;
    image.Height = bottom - top;
    image.HotX = reply->xhot - left;
    image.HotY = reply->yhot - top;
    const uint32_t* pixels = xcb_xfixes_get_cursor_image_cursor_image(reply.get());
    image.Pixels.reserve(static_cast<size_t>(image.Width) * image.Height);
    for (int y = top; y < bottom; ++y) {
        const uint32_t* row = pixels + static_cast<size_t>(y) * width;
        image.Pixels.insert(image.Pixels.end(), row + left, row + right);
    }
    return image;
}

}  // namespace glimmo
