// sway's window list for the window pick and the active window: asked over sway's IPC
// socket each time, since windows come and go between two captures.
#include <chrono>

#include "platform/SwayIpc.h"
#include "platform/SwayTree.h"
#include "platform/WaylandSources.h"

namespace glimmo {
namespace {

constexpr std::chrono::milliseconds AnswerLimit{1000};

class TSwayWindowSource : public TWindowSource {
  public:
    std::vector<TWindowInfo> Windows() override { return Ask().Windows; }
    TWindowHandle ActiveWindow() override { return Ask().Active; }

  private:
    // Nothing where sway has gone away since the probe: no window is then known.
    static TSwayWindows Ask() {
        const auto outputs = SwayRequest(SwayGetOutputs, AnswerLimit);
        const auto tree = outputs ? SwayRequest(SwayGetTree, AnswerLimit) : std::nullopt;
        if (!tree) return {};
        return ParseSwayTree(*tree, SwayDesktopScale(*outputs));
    }
};

}  // namespace

std::unique_ptr<TWindowSource> ProbeSwayWindows() {
    if (!SwayRequest(SwayGetOutputs, AnswerLimit)) return nullptr;
    return std::make_unique<TSwayWindowSource>();
}

}  // namespace glimmo
