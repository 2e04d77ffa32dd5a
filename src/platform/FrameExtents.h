// The rectangle a top-level window shows on the screen: a program that draws its own
// title bar also draws invisible shadow margins inside its window, which it names in
// _GTK_FRAME_EXTENTS; a window manager's frame around a window is in _NET_FRAME_EXTENTS.
#pragma once

#include <optional>
#include <string>

#include "toolkit/Graphic.h"

namespace glimmo {

// Widths of the four margins, in the order both properties hold them.
struct TFrameExtents {
    int Left = 0, Right = 0, Top = 0, Bottom = 0;
};

// The margins held by a property's value (32-bit items, four of them), or nothing when the
// value is missing, short or names a margin outside 0..4096.
std::optional<TFrameExtents> ReadFrameExtents(int format, const std::string& bytes);

// The client area shrunk by the program's margins where it names them, else grown by the
// window manager's frame where that is known, else Frame (the frame window's geometry).
// A shrunk area left empty is no answer either: then the frame stands.
TRect ShownWindowRect(const TRect& frame, const TRect& client,
                      const std::optional<TFrameExtents>& drawnMargins,
                      const std::optional<TFrameExtents>& managerFrame);

}  // namespace glimmo
