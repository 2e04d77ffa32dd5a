/*
 * Decides between X11 and Wayland from environment variables and a test connection to the Wayland
 * socket, which is tried before XDG_SESSION_TYPE is read.
 */
#include "platform/Session.h"

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

namespace glimmo {
namespace {

std::string environment(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr ? value : "";
}

}  // namespace

std::string WaylandSocketPath() {
    const std::string display = environment("WAYLAND_DISPLAY");
    // An absolute WAYLAND_DISPLAY is the path itself; a name such as "wayland-0" is joined to
    // XDG_RUNTIME_DIR, and without that directory the path is empty.
    if (display.empty() || display.front() == '/') return display;
    const std::string runtime = environment("XDG_RUNTIME_DIR");
    return runtime.empty() ? std::string() : runtime + "/" + display;
}

bool WaylandDisplayReachable() {
    const std::string path = WaylandSocketPath();
    sockaddr_un address{};
    // A path that does not fit sun_path with its terminating zero cannot be connected to, so it
    // counts as unreachable.
    if (path.empty() || path.size() >= sizeof(address.sun_path)) return false;
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    const int socketFd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (socketFd < 0) return false;
    // The socket is only a probe and is closed whether or not the connect succeeded.
    const bool connected =
        ::connect(socketFd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0;
    ::close(socketFd);
    return connected;
}

TSessionKind DetectSession() {
    const std::string forced = environment("GLIMMO_SESSION");
    if (forced == "x11") return TSessionKind::X11;
    if (forced == "wayland") return TSessionKind::Wayland;
    if (WaylandDisplayReachable() || environment("XDG_SESSION_TYPE") == "wayland")
        return TSessionKind::Wayland;
    return TSessionKind::X11;
}

}  // namespace glimmo
