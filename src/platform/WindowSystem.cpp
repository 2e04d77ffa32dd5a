/*
 * Holds the process's one window system in a function-local static and creates it on the first
 * WindowSystem() call. The scripted fake is used when GLIMMO_FAKE_WINDOWS names a file; otherwise
 * the Wayland or XCB system is chosen by the detected session. SetWindowSystem swaps in a
 * replacement and returns the old one. The base class's WatchHiding and VisibleChildWindowInfos
 * defaults are built from one WindowInfo call per window.
 */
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

// A function-local static exists on first use whatever the static initialisation order, and
// WindowSystem and SetWindowSystem both reach the same pointer through it.
std::unique_ptr<TWindowSystem>& Current() {
    static std::unique_ptr<TWindowSystem> system;
    return system;
}

std::unique_ptr<TWindowSystem> CreateFromEnvironment() {
    const char* script = std::getenv("GLIMMO_FAKE_WINDOWS");
    // An unset variable and an empty one both pick the real window system.
    if (!script || !*script) {
        // Never Xwayland's root in a Wayland session: it holds no other program's pixels.
        if (DetectSession() == TSessionKind::Wayland) return CreateWaylandWindowSystem();
        return std::make_unique<TXcbWindowSystem>();
    }
    std::ifstream in(script);
    // A script path that is set but cannot be opened throws instead of falling back to the real
    // system.
    if (!in) throw EFOpenError(std::string("Cannot open fake window script ") + script);
    return LoadFakeWindowSystem(in);
}

class TInvisibleWatch : public THideWatch {
  public:
    TInvisibleWatch(TWindowSystem& system, TWindowHandle window)
        : system_(system), window_(window) {}
    // Asks WindowInfo afresh on each call; a window that has vanished comes back invisible, so it
    // also counts as gone.
    bool Gone() override { return !system_.WindowInfo(window_).Visible; }

  private:
    TWindowSystem& system_;
    TWindowHandle window_;
};

}  // namespace

std::unique_ptr<THideWatch> TWindowSystem::WatchHiding(TWindowHandle window) {
    return std::make_unique<TInvisibleWatch>(*this, window);
}

std::vector<std::vector<TWindowInfo>> TWindowSystem::VisibleChildWindowInfos(
    const std::vector<TWindowHandle>& parents, bool withNames) {
    std::vector<std::vector<TWindowInfo>> result;
    for (const TWindowHandle parent : parents) {
        // The entry is added before filtering, so the result has one inner vector per parent, in
        // the parents' order, empty where nothing is visible.
        auto& infos = result.emplace_back();
        const auto children = parent == DesktopWindow() ? TopLevelWindows() : ChildWindows(parent);
        for (const TWindowHandle child : children) {
            TWindowInfo info = WindowInfo(child);
            if (!info.Visible) continue;
            if (!withNames) {
                info.Title.clear();
                info.ClassName.clear();
            }
            infos.push_back(std::move(info));
        }
    }
    return result;
}

TWindowSystem& WindowSystem() {
    auto& system = Current();
    // If creation throws, the holder stays null and the next call tries again.
    if (!system) system = CreateFromEnvironment();
    return *system;
}

std::unique_ptr<TWindowSystem> SetWindowSystem(std::unique_ptr<TWindowSystem> system) {
    // After the swap, the argument holds the previous system, which is null if none was created
    // yet; installing null makes the next WindowSystem() create one from the environment again.
    std::swap(Current(), system);
    return system;
}

}  // namespace glimmo
