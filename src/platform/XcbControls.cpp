// The control pick inside X windows drawn by toolkits: the X side of finding a window on
// the accessibility bus (its process, title and rectangles), the bus side in the finder
// that the window program supplies (AtspiControlFinder).
#include <cstring>

#include "platform/ToolkitHooks.h"
#include "platform/XcbWindowSystem.h"

namespace glimmo {

std::optional<TAccessibleWindowFacts> TXcbWindowSystem::AccessibleFacts(TWindowHandle window) {
    if (window == root_) return std::nullopt;
    const TXcbProperty pid = Property(window, Atom("_NET_WM_PID"), 4);
    if (pid.Format != 32 || pid.Bytes.size() < 4) return std::nullopt;
    TAccessibleWindowFacts facts;
    std::memcpy(&facts.ProcessId, pid.Bytes.data(), 4);
    const TWindowInfo info = WindowInfo(window);
    if (!info.Visible) return std::nullopt;
    facts.Title = info.Title;
    facts.Places = {GeometryOnScreen(TopAncestor(window)), GeometryOnScreen(window), info.Rect};
    return facts;
}

std::unique_ptr<TControlFinder> TXcbWindowSystem::ControlFinder() {
    return MakeAccessibleFinder([this](TWindowHandle window) { return AccessibleFacts(window); });
}

}  // namespace glimmo
