// Hiding one of this program's windows on X11: it is gone once the server has unmapped its
// top-level window (the window manager's frame around it) and the screen has been painted
// since: by the windows that lay below it, or by the compositing manager where one draws
// the screen. Both arrive as events on this connection (the unmap, then damage on the
// root), in the order the server made them.
#include <xcb/damage.h>

#include <chrono>

#include "platform/XcbWindowSystem.h"

namespace glimmo {
namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

// The screen counts as painted when no damage followed the last one for this long; a
// compositor paints within a frame or two of the unmap, so with no damage at all by then
// nothing was left to paint (the window was covered). Never longer than the limit.
constexpr milliseconds QuietTime{8};
constexpr milliseconds FirstPaintTime{34};
constexpr milliseconds PaintLimit{100};

class TXcbHideWatch : public THideWatch {
  public:
    TXcbHideWatch(xcb_connection_t* connection, xcb_window_t top, uint8_t damageEvents,
                  xcb_damage_damage_t damage)
        : connection_(connection), top_(top), damageEvents_(damageEvents), damage_(damage) {}

    ~TXcbHideWatch() override {
        if (damage_ != XCB_NONE) xcb_damage_destroy(connection_, damage_);
        const uint32_t noEvents = XCB_EVENT_MASK_NO_EVENT;
        xcb_change_window_attributes(connection_, top_, XCB_CW_EVENT_MASK, &noEvents);
        xcb_flush(connection_);
    }
    TXcbHideWatch(const TXcbHideWatch&) = delete;
    TXcbHideWatch& operator=(const TXcbHideWatch&) = delete;

    // The window was not showing to begin with.
    void NothingToHide() { gone_ = true; }

    bool Gone() override {
        while (TXcbReply<xcb_generic_event_t> event{xcb_poll_for_event(connection_)}) Note(*event);
        if (gone_ || !unmappedAt_) return gone_;
        const Clock::time_point now = Clock::now();
        if (now - *unmappedAt_ >= PaintLimit) return gone_ = true;
        if (paintedAt_) return gone_ = now - *paintedAt_ >= QuietTime;
        return gone_ = now - *unmappedAt_ >= FirstPaintTime;
    }

  private:
    void Note(const xcb_generic_event_t& event) {
        const uint8_t type = event.response_type & 0x7F;
        if (type == XCB_UNMAP_NOTIFY &&
            reinterpret_cast<const xcb_unmap_notify_event_t&>(event).window == top_) {
            if (!unmappedAt_) unmappedAt_ = Clock::now();
        } else if (damage_ != XCB_NONE && type == damageEvents_ + XCB_DAMAGE_NOTIFY &&
                   unmappedAt_) {
            paintedAt_ = Clock::now();
        }
    }

    xcb_connection_t* connection_;
    xcb_window_t top_;
    uint8_t damageEvents_;
    xcb_damage_damage_t damage_;
    bool gone_ = false;
    std::optional<Clock::time_point> unmappedAt_, paintedAt_;
};

}  // namespace

// Damage on the root, every rectangle reported, where the server has the extension.
xcb_damage_damage_t TXcbWindowSystem::WatchRootDamage(uint8_t& firstEvent) {
    xcb_connection_t* connection = connection_.get();
    const xcb_query_extension_reply_t* extension =
        xcb_get_extension_data(connection, &xcb_damage_id);
    if (!extension || !extension->present) return XCB_NONE;
    TXcbReply<xcb_damage_query_version_reply_t> version(xcb_damage_query_version_reply(
        connection, xcb_damage_query_version(connection, 1, 1), nullptr));
    if (!version) return XCB_NONE;
    firstEvent = extension->first_event;
    const xcb_damage_damage_t damage = xcb_generate_id(connection);
    xcb_damage_create(connection, damage, root_, XCB_DAMAGE_REPORT_LEVEL_RAW_RECTANGLES);
    return damage;
}

std::unique_ptr<THideWatch> TXcbWindowSystem::WatchHiding(TWindowHandle window) {
    const xcb_window_t top = TopAncestor(window);
    // Selected before the map state is read: an unmap after the read is an event.
    const uint32_t structure = XCB_EVENT_MASK_STRUCTURE_NOTIFY;
    xcb_change_window_attributes(connection_.get(), top, XCB_CW_EVENT_MASK, &structure);
    uint8_t damageEvents = 0;
    const xcb_damage_damage_t damage = WatchRootDamage(damageEvents);
    auto watch = std::make_unique<TXcbHideWatch>(connection_.get(), top, damageEvents, damage);
    if (!IsViewable(top)) watch->NothingToHide();
    return watch;
}

}  // namespace glimmo
