// A small X client for the capture tests: shows top-level windows of known colours, each
// optionally with one native child window, and prints "ready" and the top-level
// windows' ids once they are on screen (and, under a window manager, framed by it).
//   capture_test_windows [<option>...] <title>:<RRGGBB>:<W>x<H>+<X>+<Y>[:<RRGGBB>:<W>x<H>+<X>+<Y>]
//   ...
// The second colour and geometry describe the child. Options apply to the next window:
//   --children=<N>  N more 2x2 child windows, side by side
//   --pid=<N>       _NET_WM_PID set to N, as any program can claim any process
//   --override      override-redirect: the window manager leaves it alone, like a popup
//   --cursor=<N>    an N x N magenta cursor over the window, its hotspot at the corner
//   --drawn-margins=<L>,<R>,<T>,<B>   _GTK_FRAME_EXTENTS, as a program with its own
//                   title bar names the shadow it draws inside its window
//   --frame=<L>,<R>,<T>,<B>           _NET_FRAME_EXTENTS, as a window manager sets it
// It runs until stdin is closed.
#include <poll.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include "platform/XcbHandles.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

using glimmo::TXcbConnection;
using glimmo::TXcbReply;

namespace {

struct TSpec {
    std::string title;
    uint32_t color = 0, childColor = 0;
    int w = 0, h = 0, x = 0, y = 0, cw = 0, ch = 0, cx = 0, cy = 0;
    bool child = false;
    int children = 0, cursor = 0;
    long pid = -1;
    bool override = false;
    uint32_t drawnMargins[4] = {}, frame[4] = {};
    bool hasDrawnMargins = false, hasFrame = false;
};

// An option for the next window; false when Text is none.
bool Option(const char* text, TSpec& spec) {
    if (std::sscanf(text, "--children=%d", &spec.children) == 1) return true;
    if (std::sscanf(text, "--pid=%ld", &spec.pid) == 1) return true;
    if (std::sscanf(text, "--cursor=%d", &spec.cursor) == 1) return true;
    const auto margins = [text](const char* format, uint32_t* m, bool& given) {
        if (std::sscanf(text, format, &m[0], &m[1], &m[2], &m[3]) != 4) return false;
        given = true;
        return true;
    };
    if (margins("--drawn-margins=%u,%u,%u,%u", spec.drawnMargins, spec.hasDrawnMargins))
        return true;
    if (margins("--frame=%u,%u,%u,%u", spec.frame, spec.hasFrame)) return true;
    if (std::strcmp(text, "--override") != 0) return false;
    spec.override = true;
    return true;
}

bool Parse(const char* text, TSpec& spec) {
    const bool compound = std::strncmp(text, "ct:", 3) == 0;
    const char* colon = std::strchr(compound ? text + 3 : text, ':');
    if (!colon) return false;
    spec.title.assign(text, colon);
    int used = 0;
    if (std::sscanf(colon + 1, "%x:%dx%d+%d+%d%n", &spec.color, &spec.w, &spec.h, &spec.x, &spec.y,
                    &used) != 5)
        return false;
    const char* rest = colon + 1 + used;
    if (*rest == '\0') return true;
    spec.child = std::sscanf(rest, ":%x:%dx%d+%d+%d", &spec.childColor, &spec.cw, &spec.ch,
                             &spec.cx, &spec.cy) == 5;
    return spec.child;
}

xcb_atom_t Atom(xcb_connection_t* c, const char* name) {
    const TXcbReply<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(
        c, xcb_intern_atom(c, 0, static_cast<uint16_t>(std::strlen(name)), name), nullptr));
    return reply ? reply->atom : XCB_NONE;
}

// The pixel value of an RRGGBB colour on the root's (true-colour) visual.
uint32_t PixelOf(xcb_screen_t* screen, uint32_t rgb) {
    for (auto depth = xcb_screen_allowed_depths_iterator(screen); depth.rem; xcb_depth_next(&depth))
        for (auto visual = xcb_depth_visuals_iterator(depth.data); visual.rem;
             xcb_visualtype_next(&visual)) {
            const xcb_visualtype_t* v = visual.data;
            if (v->visual_id != screen->root_visual) continue;
            auto scale = [](uint32_t value, uint32_t mask) {
                int shift = 0;
                while (mask && !((mask >> shift) & 1)) ++shift;
                const uint32_t top = mask >> shift;
                return ((value * top + 127) / 255) << shift;
            };
            return scale(rgb >> 16 & 0xFF, v->red_mask) | scale(rgb >> 8 & 0xFF, v->green_mask) |
                   scale(rgb & 0xFF, v->blue_mask);
        }
    return rgb;
}

xcb_window_t Create(xcb_connection_t* c, xcb_window_t parent, xcb_screen_t* screen, uint32_t color,
                    int x, int y, int w, int h, bool override = false) {
    const xcb_window_t window = xcb_generate_id(c);
    const uint32_t values[] = {PixelOf(screen, color), override ? 1u : 0u,
                               XCB_EVENT_MASK_EXPOSURE | XCB_EVENT_MASK_STRUCTURE_NOTIFY};
    xcb_create_window(c, XCB_COPY_FROM_PARENT, window, parent, static_cast<int16_t>(x),
                      static_cast<int16_t>(y), static_cast<uint16_t>(w), static_cast<uint16_t>(h),
                      0, XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual,
                      XCB_CW_BACK_PIXEL | XCB_CW_OVERRIDE_REDIRECT | XCB_CW_EVENT_MASK, values);
    return window;
}

// Many small children, mapped together; they fill the window row by row.
void AddChildren(xcb_connection_t* c, xcb_window_t window, xcb_screen_t* screen,
                 const TSpec& spec) {
    const int perRow = std::max(1, spec.w / 3);
    for (int i = 0; i < spec.children; ++i) {
        const xcb_window_t child = xcb_generate_id(c);
        xcb_create_window(c, XCB_COPY_FROM_PARENT, child, window,
                          static_cast<int16_t>(i % perRow * 3),
                          static_cast<int16_t>(i / perRow * 3), 2, 2, 0,
                          XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, 0, nullptr);
    }
    xcb_map_subwindows(c, window);
}

// A cursor of one colour, N x N, from two 1-bit pixmaps that are set everywhere.
void SetCursor(xcb_connection_t* c, xcb_window_t window, int side) {
    const auto size = static_cast<uint16_t>(side);
    const xcb_pixmap_t bits = xcb_generate_id(c);
    xcb_create_pixmap(c, 1, bits, window, size, size);
    const xcb_gcontext_t gc = xcb_generate_id(c);
    const uint32_t foreground = 1;
    xcb_create_gc(c, gc, bits, XCB_GC_FOREGROUND, &foreground);
    const xcb_rectangle_t all{0, 0, size, size};
    xcb_poly_fill_rectangle(c, bits, gc, 1, &all);
    const xcb_cursor_t cursor = xcb_generate_id(c);
    xcb_create_cursor(c, cursor, bits, bits, 0xFFFF, 0, 0xFFFF, 0, 0, 0, 0, 0);
    xcb_change_window_attributes(c, window, XCB_CW_CURSOR, &cursor);
    xcb_free_gc(c, gc);
    xcb_free_pixmap(c, bits);
}

// A title "ct:<text>" is set the way older X programs do it: WM_NAME only, as compound text.
void Name(xcb_connection_t* c, xcb_window_t window, std::string title) {
    if (title.rfind("ct:", 0) == 0) {
        const std::string compound = "\x1B%G" + title.substr(3) + "\x1B%@";
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, window, XCB_ATOM_WM_NAME,
                            Atom(c, "COMPOUND_TEXT"), 8, static_cast<uint32_t>(compound.size()),
                            compound.data());
    } else {
        const auto length = static_cast<uint32_t>(title.size());
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, window, Atom(c, "_NET_WM_NAME"),
                            Atom(c, "UTF8_STRING"), 8, length, title.data());
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, window, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8,
                            length, title.data());
    }
    static const char wmClass[] = "glimmotest\0GlimmoTest";
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, window, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 8,
                        sizeof wmClass, wmClass);
    // Keep the window where it was asked to be.
    uint32_t hints[18] = {};
    hints[0] = 1 | 2 | 4 | 8;  // USPosition, USSize, PPosition, PSize
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, window, XCB_ATOM_WM_NORMAL_HINTS,
                        XCB_ATOM_WM_SIZE_HINTS, 32, 18, hints);
}

// The 32-bit values of a property, empty when it is not set.
std::vector<uint32_t> Property(xcb_connection_t* c, xcb_window_t window, const char* name) {
    const TXcbReply<xcb_get_property_reply_t> reply(xcb_get_property_reply(
        c, xcb_get_property(c, 0, window, Atom(c, name), XCB_ATOM_ANY, 0, 4096), nullptr));
    if (!reply || reply->format != 32) return {};
    const auto* values = static_cast<const uint32_t*>(xcb_get_property_value(reply.get()));
    return {values, values + xcb_get_property_value_length(reply.get()) / 4};
}

// A window manager has taken a window on once it lists it among its clients and has told
// it the size of its frame; only then are its place and its frame final.
bool Framed(xcb_connection_t* c, xcb_window_t root, const std::vector<xcb_window_t>& windows) {
    // Override-redirect windows have no frame and never become clients: the caller leaves
    // them out of Windows.
    if (Property(c, root, "_NET_SUPPORTING_WM_CHECK").empty()) return true;  // no manager
    const std::vector<uint32_t> clients = Property(c, root, "_NET_CLIENT_LIST");
    for (const xcb_window_t window : windows) {
        bool listed = false;
        for (const uint32_t client : clients) listed = listed || client == window;
        if (!listed || Property(c, window, "_NET_FRAME_EXTENTS").size() != 4) return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    const TXcbConnection connection(xcb_connect(nullptr, nullptr));
    xcb_connection_t* c = connection.get();
    if (xcb_connection_has_error(c)) return 2;
    xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    int pending = 0;
    std::vector<xcb_window_t> topLevels, managed;
    TSpec spec;
    for (int i = 1; i < argc; ++i) {
        if (Option(argv[i], spec)) continue;
        if (!Parse(argv[i], spec)) {
            std::fprintf(stderr, "bad window spec: %s\n", argv[i]);
            return 2;
        }
        const xcb_window_t window = Create(c, screen->root, screen, spec.color, spec.x, spec.y,
                                           spec.w, spec.h, spec.override);
        Name(c, window, spec.title);
        topLevels.push_back(window);
        if (!spec.override) managed.push_back(window);
        if (spec.pid >= 0) {
            const auto pid = static_cast<uint32_t>(spec.pid);
            xcb_change_property(c, XCB_PROP_MODE_REPLACE, window, Atom(c, "_NET_WM_PID"),
                                XCB_ATOM_CARDINAL, 32, 1, &pid);
        }
        if (spec.cursor > 0) SetCursor(c, window, spec.cursor);
        if (spec.hasDrawnMargins)
            xcb_change_property(c, XCB_PROP_MODE_REPLACE, window, Atom(c, "_GTK_FRAME_EXTENTS"),
                                XCB_ATOM_CARDINAL, 32, 4, spec.drawnMargins);
        if (spec.hasFrame)
            xcb_change_property(c, XCB_PROP_MODE_REPLACE, window, Atom(c, "_NET_FRAME_EXTENTS"),
                                XCB_ATOM_CARDINAL, 32, 4, spec.frame);
        if (spec.children > 0) AddChildren(c, window, screen, spec);
        if (spec.child) {
            const xcb_window_t child =
                Create(c, window, screen, spec.childColor, spec.cx, spec.cy, spec.cw, spec.ch);
            xcb_map_window(c, child);
            ++pending;
        }
        xcb_map_window(c, window);
        ++pending;
        spec = TSpec();
    }
    xcb_flush(c);
    while (pending > 0) {
        const TXcbReply<xcb_generic_event_t> event(xcb_wait_for_event(c));
        if (!event) return 2;
        const auto* map = reinterpret_cast<const xcb_map_notify_event_t*>(event.get());
        if ((event->response_type & 0x7F) == XCB_MAP_NOTIFY && map->event == map->window) --pending;
    }
    for (int tries = 0; !Framed(c, screen->root, managed); ++tries) {
        if (tries == 2000) return 3;  // ten seconds
        usleep(5000);
    }
    // A round trip: the server has handled every request before it when the reply comes.
    const TXcbReply<xcb_get_input_focus_reply_t> roundTrip(
        xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
    std::printf("ready");
    for (const xcb_window_t window : topLevels) std::printf(" %u", window);
    std::printf("\n");
    std::fflush(stdout);
    pollfd fds[2] = {{0, POLLIN, 0}, {xcb_get_file_descriptor(c), POLLIN, 0}};
    while (poll(fds, 2, -1) >= 0) {
        if (fds[0].revents) {
            char buffer[64];
            if (read(0, buffer, sizeof buffer) <= 0) break;
        }
        while (TXcbReply<xcb_generic_event_t>(xcb_poll_for_event(c))) {
        }
        if (xcb_connection_has_error(c)) break;
    }
    return 0;
}
