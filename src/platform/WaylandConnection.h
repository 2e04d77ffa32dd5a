// The client side of a Wayland connection: owners for the display and its proxies, and
// waiting for the compositor's answers with a time limit, so that a compositor that
// stops answering costs the user a message, never a hung program.
#pragma once

#include <wayland-client.h>

#include <chrono>
#include <functional>
#include <memory>

namespace glimmo {

// A deleter that calls a proxy's destroy (or release) function.
template <auto Destroy>
struct TWaylandDestroy {
    template <typename T>
    void operator()(T* proxy) const {
        Destroy(proxy);
    }
};
template <typename T, auto Destroy>
using TWaylandProxy = std::unique_ptr<T, TWaylandDestroy<Destroy>>;

using TWaylandDisplay = TWaylandProxy<wl_display, wl_display_disconnect>;

using TDeadline = std::chrono::steady_clock::time_point;
inline TDeadline DeadlineIn(std::chrono::milliseconds limit) {
    return std::chrono::steady_clock::now() + limit;
}

// Dispatches the display's events until Done() holds. False when the deadline passes
// first or the connection breaks.
bool DispatchUntil(wl_display* display, const std::function<bool()>& done, TDeadline deadline);

// Waits until the compositor has handled every request sent so far (and sent the events
// they cause). False on a timeout or a broken connection.
bool Roundtrip(wl_display* display, TDeadline deadline);

}  // namespace glimmo
