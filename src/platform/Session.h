// Which kind of desktop session the program runs in. In a Wayland session an X11 program
// reaches only Xwayland, whose root window holds no other program's pixels, so the capture
// code must speak to the compositor instead.
#pragma once

#include <string>

namespace glimmo {

enum class TSessionKind { X11, Wayland };

// Wayland when GLIMMO_SESSION says "wayland", when the socket that WAYLAND_DISPLAY names
// accepts a connection, or when XDG_SESSION_TYPE says "wayland"; X11 otherwise
// (GLIMMO_SESSION=x11 forces X11).
TSessionKind DetectSession();

// The Wayland display's socket path for WAYLAND_DISPLAY (absolute, or relative to
// XDG_RUNTIME_DIR); empty when WAYLAND_DISPLAY is not set.
std::string WaylandSocketPath();

// Whether the Wayland display's socket accepts a connection.
bool WaylandDisplayReachable();

}  // namespace glimmo
