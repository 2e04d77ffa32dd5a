/*
 * Waits for Wayland events up to a deadline using libwayland's prepare-read sequence.
 * DispatchUntil prepares a read, lets ReadEvents flush, poll the socket and read, then dispatches
 * the queued events until Done holds. Roundtrip builds on it with a wl_display_sync callback that
 * sets a flag.
 */
#include "platform/WaylandConnection.h"

#include <poll.h>

#include <cerrno>

namespace glimmo {
namespace {

// Waits for the socket to hold events, then reads them into the queue.
bool ReadEvents(wl_display* display, TDeadline deadline) {
    // Every failure path cancels the read that the caller prepared, because libwayland needs a
    // prepared read to be either read or cancelled. EAGAIN only means the send buffer is full, so
    // the poll still goes ahead.
    if (wl_display_flush(display) < 0 && errno != EAGAIN) {
        wl_display_cancel_read(display);
        return false;
    }
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) {
        wl_display_cancel_read(display);
        return false;
    }
    pollfd socket{wl_display_get_fd(display), POLLIN, 0};
    const int ready = ::poll(&socket, 1, static_cast<int>(left.count()));
    if (ready <= 0) {
        wl_display_cancel_read(display);
        return ready < 0 && errno == EINTR;  // interrupted: the caller's loop tries again
    }
    return wl_display_read_events(display) == 0;
}

}  // namespace

bool DispatchUntil(wl_display* display, const std::function<bool()>& done, TDeadline deadline) {
    while (!done()) {
        // A nonzero result means events are already queued; they must be dispatched before a read
        // can be prepared.
        if (wl_display_prepare_read(display) != 0) {
            if (wl_display_dispatch_pending(display) < 0) return false;
            continue;
        }
        if (!ReadEvents(display, deadline)) return false;
        if (wl_display_dispatch_pending(display) < 0) return false;
    }
    return true;
}

bool Roundtrip(wl_display* display, TDeadline deadline) {
    bool answered = false;
    static const wl_callback_listener listener{
        [](void* data, wl_callback*, uint32_t) { *static_cast<bool*>(data) = true; }};
    TWaylandProxy<wl_callback, wl_callback_destroy> callback(wl_display_sync(display));
    if (!callback) return false;
    wl_callback_add_listener(callback.get(), &listener, &answered);
    return DispatchUntil(
        display, [&] { return answered; }, deadline);
}

}  // namespace glimmo
