/*
 * Opens the X connection and accepts only a root pixel format of 16 or 32 bits per pixel in
 * least-significant-byte-first order, so later code can rely on one of two layouts. It then probes
 * MIT-SHM, probes monitors and interns the atoms the window list needs in one batch. Atoms are
 * cached in atoms_, and Atom fills the cache one name at a time on a miss. Properties are read in
 * two steps, AskProperty sending and PropertyReply collecting, so callers can send many requests
 * before waiting on any reply. The active window, pointer and window under a point come from
 * requests on the root.
 */
#include "platform/XcbWindowSystem.h"

#include <xcb/shm.h>

#include <cstring>
#include <initializer_list>
#include <vector>

#include "toolkit/Exceptions.h"

namespace glimmo {
namespace {

// The pixel layout the server uses for the root's depth.
const xcb_format_t* FormatForDepth(const xcb_setup_t* setup, uint8_t depth) {
    // Returns the first of the server's pixmap formats whose depth matches, or null when none
    // does; the constructor turns null into an error.
    const xcb_format_t* format = xcb_setup_pixmap_formats(setup);
    const int count = xcb_setup_pixmap_formats_length(setup);
    for (int i = 0; i < count; ++i)
        if (format[i].depth == depth) return &format[i];
    return nullptr;
}

}  // namespace

TXcbWindowSystem::TXcbWindowSystem() {
    int screenNumber = 0;
    // A null display name means the one in $DISPLAY, and screenNumber receives that display's
    // default screen.
    connection_.reset(xcb_connect(nullptr, &screenNumber));
    // xcb_connect returns a connection object even when it fails, so failure is read from that
    // object, not from a null pointer.
    if (xcb_connection_has_error(connection_.get()))
        throw EOutOfResources("Window system: cannot open the X display");
    const xcb_setup_t* setup = xcb_get_setup(connection_.get());
    screen_ = ScreenOf(connection_.get(), screenNumber);
    if (!screen_) throw EOutOfResources("Window system: the X display has no such screen");
    root_ = screen_->root;
    const xcb_format_t* format = FormatForDepth(setup, screen_->root_depth);
    if (!format || (format->bits_per_pixel != 32 && format->bits_per_pixel != 16) ||
        setup->image_byte_order != XCB_IMAGE_ORDER_LSB_FIRST)
        throw EOutOfResources("Window system: unsupported screen depth");
    bitsPerPixel_ = format->bits_per_pixel;
    scanlinePad_ = format->scanline_pad;
    // Only these two widths can reach this line, so 16 maps to the 16-bit format and everything
    // else to 32-bit.
    format_ = bitsPerPixel_ == 16 ? pf16bit : pf32bit;
    // A request of an extension the server lacks would close the connection: ask first.
    const xcb_query_extension_reply_t* extension =
        xcb_get_extension_data(connection_.get(), &xcb_shm_id);
    if (extension && extension->present) {
        // A version reply proves the extension answers; a null reply leaves shmAvailable_ at its
        // default false.
        TXcbReply<xcb_shm_query_version_reply_t> shm(xcb_shm_query_version_reply(
            connection_.get(), xcb_shm_query_version(connection_.get()), nullptr));
        shmAvailable_ = shm != nullptr;
    }
    monitors_ = HasMonitors();
    // The names the window list needs, asked together rather than one round trip each.
    InternAtoms({"WM_STATE", "_NET_WM_STATE", "_NET_WM_STATE_HIDDEN", "_NET_WM_NAME", "UTF8_STRING",
                 "COMPOUND_TEXT", "_NET_ACTIVE_WINDOW", "_GTK_FRAME_EXTENTS",
                 "_NET_FRAME_EXTENTS"});
}

TXcbWindowSystem::~TXcbWindowSystem() {
    segment_.reset();  // detaches while the connection is still open
}

// Looks in the cache first; on a miss, what InternAtom returns is stored, so later calls for the
// same name send nothing.
xcb_atom_t TXcbWindowSystem::Atom(const char* name) {
    auto found = atoms_.find(name);
    if (found != atoms_.end()) return found->second;
    const xcb_atom_t atom = InternAtom(connection_.get(), name);
    atoms_[name] = atom;
    return atom;
}

// The no-operation counts itself, so two calls with nothing between them differ by one, and the
// difference between two calls is the requests in between plus one.
uint32_t TXcbWindowSystem::RequestsSent() {
    // A request without a reply: its number is the count so far.
    return xcb_no_operation(connection_.get()).sequence;
}

xcb_get_property_cookie_t TXcbWindowSystem::AskProperty(xcb_window_t window, xcb_atom_t property,
                                                        uint32_t maxBytes) {
    // The length is in 32-bit units, so maxBytes is rounded up: 2048 asks 512 units, 8 asks 2, 5
    // asks 2. Delete is 0, so reading never removes the property, and any type is accepted,
    // leaving callers to check Type.
    return xcb_get_property(connection_.get(), 0, window, property, XCB_GET_PROPERTY_TYPE_ANY, 0,
                            (maxBytes + 3) / 4);
}

TXcbProperty TXcbWindowSystem::Property(xcb_window_t window, xcb_atom_t property,
                                        uint32_t maxBytes) {
    return PropertyReply(AskProperty(window, property, maxBytes));
}

// Blocks on the reply. A failed reply, such as one for a destroyed window, and a property that
// does not exist (type None) both give the default TXcbProperty with Type XCB_NONE, Format 0 and
// empty Bytes, which callers read as absent.
TXcbProperty TXcbWindowSystem::PropertyReply(xcb_get_property_cookie_t cookie) {
    TXcbProperty result;
    TXcbReply<xcb_get_property_reply_t> reply(
        xcb_get_property_reply(connection_.get(), cookie, nullptr));
    if (!reply || reply->type == XCB_NONE) return result;
    result.Type = reply->type;
    result.Format = reply->format;
    const int length = xcb_get_property_value_length(reply.get());
    if (length > 0)
        result.Bytes.assign(static_cast<const char*>(xcb_get_property_value(reply.get())),
                            static_cast<size_t>(length));
    return result;
}

// Every intern request goes out before any reply is read, so the batch waits once instead of once
// per name. Replies are matched to names by walking both lists in the same order. A failed reply
// leaves that name out of the cache, and Atom asks for it again later.
void TXcbWindowSystem::InternAtoms(std::initializer_list<const char*> names) {
    auto* c = connection_.get();
    std::vector<xcb_intern_atom_cookie_t> cookies;
    for (const char* name : names)
        cookies.push_back(xcb_intern_atom(c, 0, static_cast<uint16_t>(std::strlen(name)), name));
    auto cookie = cookies.begin();
    for (const char* name : names) {
        TXcbReply<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(c, *cookie++, nullptr));
        if (reply) atoms_[name] = reply->atom;
    }
}

TWindowHandle TXcbWindowSystem::ForegroundWindow() {
    // Four bytes is one window id. Anything other than a single 32-bit WINDOW value, including an
    // absent property, gives NoWindow.
    const TXcbProperty active = Property(root_, Atom("_NET_ACTIVE_WINDOW"), 4);
    if (active.Type != XCB_ATOM_WINDOW || active.Format != 32 || active.Bytes.size() < 4)
        return NoWindow;
    uint32_t window = 0;
    std::memcpy(&window, active.Bytes.data(), 4);
    // Some window managers point at the root when nothing has the focus: that is no
    // active window, not the whole screen.
    return window == root_ ? NoWindow : window;
}

TPoint TXcbWindowSystem::PointerPosition() {
    TXcbReply<xcb_query_pointer_reply_t> reply(xcb_query_pointer_reply(
        connection_.get(), xcb_query_pointer(connection_.get(), root_), nullptr));
    if (!reply) throw EOutOfResources("GetCursorPos: the X server did not answer");
    return {reply->root_x, reply->root_y};
}

TWindowHandle TXcbWindowSystem::WindowFromPoint(TPoint point) {
    // Translating from the root to the root puts in child the root's topmost mapped child
    // containing the point, or None over bare root. ClientOf then looks below that window for the
    // client.
    TXcbReply<xcb_translate_coordinates_reply_t> reply(xcb_translate_coordinates_reply(
        connection_.get(),
        xcb_translate_coordinates(connection_.get(), root_, root_, static_cast<int16_t>(point.X),
                                  static_cast<int16_t>(point.Y)),
        nullptr));
    if (!reply || reply->child == XCB_NONE) return NoWindow;
    return ClientOf(reply->child);
}

}  // namespace glimmo
