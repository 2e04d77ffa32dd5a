/*
 * Settles how Qt reaches a display before it starts, and builds the message shown instead when no
 * display can be reached. ChooseQtPlatform fills QT_QPA_PLATFORM only when it is empty, preferring
 * Wayland with X11 as the fallback where a Wayland display answers. DisplayProblem accepts a
 * request for a non-X platform or a reachable Wayland session as they are, and otherwise tries an
 * X connection.
 */
#include "platform/DisplayCheck.h"

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>

#include "platform/Session.h"

namespace glimmo {

namespace {

bool wantsAnotherPlatform() {
    const char* platform = std::getenv("QT_QPA_PLATFORM");
    // Any value not beginning with xcb counts, such as wayland or offscreen; xcb itself and lists
    // starting with it do not.
    return platform != nullptr && *platform != '\0' && std::strncmp(platform, "xcb", 3) != 0;
}

}  // namespace

void ChooseQtPlatform() {
    const char* platform = std::getenv("QT_QPA_PLATFORM");
    if (platform != nullptr && *platform != '\0') return;
    // Qt would stay on X11 on some Wayland desktops (GNOME); Xwayland remains the fallback
    // where Qt's Wayland platform is not installed.
    if (DetectSession() == TSessionKind::Wayland && WaylandDisplayReachable())
        setenv("QT_QPA_PLATFORM", "wayland;xcb", 1);
}

std::optional<std::string> DisplayProblem() {
    if (wantsAnotherPlatform()) return std::nullopt;
    if (DetectSession() == TSessionKind::Wayland && WaylandDisplayReachable()) return std::nullopt;
    const char* display = std::getenv("DISPLAY");
    const std::string name = display != nullptr ? display : "";
    xcb_connection_t* connection = xcb_connect(name.empty() ? nullptr : name.c_str(), nullptr);
    const bool reachable = xcb_connection_has_error(connection) == 0;
    xcb_disconnect(connection);
    if (reachable) return std::nullopt;
    const std::string which = name.empty() ? "DISPLAY is not set" : "cannot open DISPLAY=" + name;
    return "glimmo: Glimmo needs an X display (" + which +
           "). Start it from an X session, or start a virtual one first: "
           "Xvfb :1 & DISPLAY=:1 openbox & DISPLAY=:1 glimmo";
}

}  // namespace glimmo
