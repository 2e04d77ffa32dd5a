// Which capture commands a desktop lets the program carry out. A Wayland compositor may
// offer screen pixels but not the windows' places, or nothing at all: the commands that
// need what is missing are greyed out, and their hint says why.
#pragma once

#include <string>

#include "platform/WindowSystem.h"

namespace glimmo {

enum class TCaptureCommand { FullScreen, ActiveWindow, Window, Control, Region, Series };

// Empty where Command works on a window system with these features; otherwise the reason,
// a Japanese sentence for the user.
std::string WhyUnavailable(TCaptureCommand command, const TWindowSystemFeatures& features);

}  // namespace glimmo
