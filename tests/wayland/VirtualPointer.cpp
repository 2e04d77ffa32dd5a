// A pointer for the Wayland session tests, where xdotool reaches nothing: it moves to a
// point of the layout through wlroots' virtual-pointer protocol, then stays (the compositor
// drops the device with the connection) until it is ended.
// Usage: wayland_virtual_pointer X Y LAYOUT-WIDTH LAYOUT-HEIGHT
#include <unistd.h>
#include <wayland-client.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "wlr-virtual-pointer-unstable-v1-client-protocol.h"

namespace {

zwlr_virtual_pointer_manager_v1* Manager = nullptr;

void Global(void*, wl_registry* registry, uint32_t name, const char* interface, uint32_t) {
    if (std::strcmp(interface, zwlr_virtual_pointer_manager_v1_interface.name) == 0)
        Manager = static_cast<zwlr_virtual_pointer_manager_v1*>(
            wl_registry_bind(registry, name, &zwlr_virtual_pointer_manager_v1_interface, 1));
}

void GlobalRemove(void*, wl_registry*, uint32_t) {}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 5) {
        std::fprintf(stderr, "usage: wayland_virtual_pointer X Y LAYOUT-WIDTH LAYOUT-HEIGHT\n");
        return 2;
    }
    wl_display* display = wl_display_connect(nullptr);
    if (display == nullptr) {
        std::fprintf(stderr, "wayland_virtual_pointer: no Wayland display\n");
        return 1;
    }
    const wl_registry_listener listener{Global, GlobalRemove};
    wl_registry_add_listener(wl_display_get_registry(display), &listener, nullptr);
    wl_display_roundtrip(display);
    if (Manager == nullptr) {
        std::fprintf(stderr, "wayland_virtual_pointer: the compositor offers no virtual pointer\n");
        return 1;
    }
    zwlr_virtual_pointer_v1* pointer =
        zwlr_virtual_pointer_manager_v1_create_virtual_pointer(Manager, nullptr);
    const auto value = [argv](int index) {
        return static_cast<uint32_t>(std::strtoul(argv[index], nullptr, 10));
    };
    zwlr_virtual_pointer_v1_motion_absolute(pointer, 0, value(1), value(2), value(3), value(4));
    zwlr_virtual_pointer_v1_frame(pointer);
    wl_display_roundtrip(display);
    // Serves the connection until the test ends this process.
    while (wl_display_dispatch(display) != -1) {
    }
    return 0;
}
