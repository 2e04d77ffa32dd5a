// The primary screen of an X display split into monitors (RandR 1.5): captures, the overlay
// and the window list keep to it, as they would to the one screen of a plain display.
#include <xcb/randr.h>

#include "platform/XcbWindowSystem.h"

namespace glimmo {

namespace {

// The primary monitor; without one marked, the first that shows an output, else the first.
std::optional<TRect> chooseMonitor(const xcb_randr_get_monitors_reply_t& reply) {
    std::optional<TRect> withOutput, first;
    for (auto it = xcb_randr_get_monitors_monitors_iterator(&reply); it.rem;
         xcb_randr_monitor_info_next(&it)) {
        const xcb_randr_monitor_info_t& monitor = *it.data;
        const TRect rect{monitor.x, monitor.y, monitor.x + monitor.width,
                         monitor.y + monitor.height};
        if (monitor.primary) return rect;
        if (!withOutput && monitor.nOutput > 0) withOutput = rect;
        if (!first) first = rect;
    }
    return withOutput ? withOutput : first;
}

}  // namespace

bool TXcbWindowSystem::HasMonitors() {
    const xcb_query_extension_reply_t* extension =
        xcb_get_extension_data(connection_.get(), &xcb_randr_id);
    if (!extension || !extension->present) return false;
    TXcbReply<xcb_randr_query_version_reply_t> version(xcb_randr_query_version_reply(
        connection_.get(), xcb_randr_query_version(connection_.get(), 1, 5), nullptr));
    return version && (version->major_version > 1 ||
                       (version->major_version == 1 && version->minor_version >= 5));
}

TRect TXcbWindowSystem::DesktopRect() {
    return GeometryOnScreen(root_);
}

TRect TXcbWindowSystem::ScreenRect() {
    const TRect whole{0, 0, screen_->width_in_pixels, screen_->height_in_pixels};
    if (!monitors_) return whole;
    // Asked each time: monitors come and go while the program runs.
    TXcbReply<xcb_randr_get_monitors_reply_t> reply(xcb_randr_get_monitors_reply(
        connection_.get(), xcb_randr_get_monitors(connection_.get(), root_, 1), nullptr));
    if (!reply || xcb_randr_get_monitors_monitors_length(reply.get()) < 2) return whole;
    const std::optional<TRect> monitor = chooseMonitor(*reply);
    if (!monitor) return whole;
    // Only the part that lies on the root window can be read.
    const TRect clipped{std::max(monitor->Left, 0), std::max(monitor->Top, 0),
                        std::min(monitor->Right, whole.Right),
                        std::min(monitor->Bottom, whole.Bottom)};
    return clipped.Width() > 0 && clipped.Height() > 0 ? clipped : whole;
}

}  // namespace glimmo
