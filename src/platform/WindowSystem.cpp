#include "platform/WindowSystem.h"

#include <cstdlib>
#include <fstream>

#include "platform/FakeWindowSystem.h"
#include "platform/Session.h"
#include "platform/WaylandWindowSystem.h"
#include "platform/XcbWindowSystem.h"
#include "toolkit/Exceptions.h"

namespace glimmo {
namespace {

std::unique_ptr<TWindowSystem>& Current() {
    static std::unique_ptr<TWindowSystem> system;
    return system;
}

std::unique_ptr<TWindowSystem> CreateFromEnvironment() {
    const char* script = std::getenv("GLIMMO_FAKE_WINDOWS");
    if (!script || !*script) {
        // Never Xwayland's root in a Wayland session: it holds no other program's pixels.
        if (DetectSession() == TSessionKind::Wayland) return CreateWaylandWindowSystem();
        return std::make_unique<TXcbWindowSystem>();
    }
    std::ifstream in(script);
    if (!in) throw EFOpenError(std::string("Cannot open fake window script ") + script);
    return LoadFakeWindowSystem(in);
}

}  // namespace

TWindowSystem& WindowSystem() {
    auto& system = Current();
    if (!system) system = CreateFromEnvironment();
    return *system;
}

std::unique_ptr<TWindowSystem> SetWindowSystem(std::unique_ptr<TWindowSystem> system) {
    std::swap(Current(), system);
    return system;
}

}  // namespace glimmo
