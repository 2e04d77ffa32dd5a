// A pointer for the Wayland session tests, where xdotool reaches nothing: it moves, presses
// and releases the left button through wlroots' virtual-pointer protocol, step by step, then
// ends or stays (the compositor drops the device, and sway's cursor with it, when the
// connection goes) until it is ended.
// Usage: wayland_virtual_pointer LAYOUT-WIDTH LAYOUT-HEIGHT STEP...
//   X,Y   move to that point of the layout     down / up   press / release the left button
//   hold  stay until ended (the last step)
#include <linux/input-event-codes.h>
#include <unistd.h>
#include <wayland-client.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

#include "wlr-virtual-pointer-unstable-v1-client-protocol.h"

namespace {

zwlr_virtual_pointer_manager_v1* Manager = nullptr;

void Global(void*, wl_registry* registry, uint32_t name, const char* interface, uint32_t) {
    if (std::strcmp(interface, zwlr_virtual_pointer_manager_v1_interface.name) == 0)
        Manager = static_cast<zwlr_virtual_pointer_manager_v1*>(
            wl_registry_bind(registry, name, &zwlr_virtual_pointer_manager_v1_interface, 1));
}

void GlobalRemove(void*, wl_registry*, uint32_t) {}

uint32_t Milliseconds() {
    return static_cast<uint32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                     std::chrono::steady_clock::now().time_since_epoch())
                                     .count());
}

uint32_t Number(const char* text) {
    return static_cast<uint32_t>(std::strtoul(text, nullptr, 10));
}

// One step; false for a step it does not know.
bool Step(zwlr_virtual_pointer_v1* pointer, const std::string& step, uint32_t width,
          uint32_t height) {
    const size_t comma = step.find(',');
    if (comma != std::string::npos)
        zwlr_virtual_pointer_v1_motion_absolute(pointer, Milliseconds(), Number(step.c_str()),
                                                Number(step.c_str() + comma + 1), width, height);
    else if (step == "down" || step == "up")
        zwlr_virtual_pointer_v1_button(
            pointer, Milliseconds(), BTN_LEFT,
            step == "down" ? WL_POINTER_BUTTON_STATE_PRESSED : WL_POINTER_BUTTON_STATE_RELEASED);
    else
        return false;
    zwlr_virtual_pointer_v1_frame(pointer);
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: wayland_virtual_pointer LAYOUT-WIDTH LAYOUT-HEIGHT STEP...\n");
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
    const uint32_t width = Number(argv[1]);
    const uint32_t height = Number(argv[2]);
    for (int index = 3; index < argc; ++index) {
        const std::string step = argv[index];
        if (step == "hold" && index == argc - 1) {
            // Serves the connection until the test ends this process.
            while (wl_display_dispatch(display) != -1) {
            }
            return 0;
        }
        if (!Step(pointer, step, width, height)) {
            std::fprintf(stderr, "wayland_virtual_pointer: unknown step %s\n", step.c_str());
            return 2;
        }
        wl_display_roundtrip(display);
        // The client under the pointer sees each step as an event of its own.
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    wl_display_disconnect(display);
    return 0;
}
