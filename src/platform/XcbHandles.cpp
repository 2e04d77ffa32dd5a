#include "platform/XcbHandles.h"

#include <cstring>

namespace glimmo {

xcb_atom_t InternAtom(xcb_connection_t* connection, const char* name) {
    TXcbReply<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, static_cast<uint16_t>(std::strlen(name)), name),
        nullptr));
    return reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
}

xcb_screen_t* ScreenOf(xcb_connection_t* connection, int number) {
    if (number < 0) return nullptr;
    // Past the last screen the iterator's data points beyond the setup block.
    for (auto it = xcb_setup_roots_iterator(xcb_get_setup(connection)); it.rem;
         xcb_screen_next(&it))
        if (number-- == 0) return it.data;
    return nullptr;
}

}  // namespace glimmo
