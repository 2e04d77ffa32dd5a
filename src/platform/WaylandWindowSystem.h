// The window system of a Wayland session: screen pixels from whichever source the
// compositor offers (wlroots screencopy, KWin, the desktop portal), window places where
// the compositor tells them (sway). What it cannot do, Features() says, with the reason.
#pragma once

#include <memory>
#include <vector>

#include "platform/WaylandSources.h"
#include "platform/WindowSystem.h"

namespace glimmo {

// Why a Wayland session without any capture source gets no picture, for the user.
extern const char* const NoWaylandCaptureReason;

class TWaylandWindowSystem : public TWindowSystem {
  public:
    // The desktop (all outputs) as a window of its own.
    static constexpr TWindowHandle DesktopHandle = 0xFFFFFFFFu;

    // Either source may be null: what it would give is then missing.
    TWaylandWindowSystem(std::unique_ptr<TScreenSource> screen,
                         std::unique_ptr<TWindowSource> windows);

    // The primary output (or the first); empty without a screen source.
    TRect ScreenRect() override;
    TRect DesktopRect() override;
    TWindowSystemFeatures Features() override;
    std::unique_ptr<TBitmap> Grab(const TRect& area, bool withCursor) override;
    std::unique_ptr<TBitmap> GrabActiveWindow(bool withCursor) override;
    std::unique_ptr<TBitmap> GrabPickedWindow(bool withCursor) override;

    TWindowHandle DesktopWindow() override { return DesktopHandle; }
    TWindowHandle ForegroundWindow() override;
    std::vector<TWindowHandle> TopLevelWindows() override;
    std::vector<TWindowHandle> ChildWindows(TWindowHandle) override { return {}; }
    TWindowInfo WindowInfo(TWindowHandle window) override;

    // A Wayland client learns the pointer only over its own surfaces.
    TPoint PointerPosition() override { return {}; }
    TWindowHandle WindowFromPoint(TPoint point) override;
    std::optional<TCursorImage> CursorImage() override { return std::nullopt; }
    // Where the compositor lists windows, gone once none of this program's is listed;
    // elsewhere after a few frames' time.
    std::unique_ptr<THideWatch> WatchHiding(TWindowHandle window) override;
    THandOverResult SaveClipboard(const std::function<unsigned long()>&, int) override {
        return THandOverResult::NoManager;
    }

  private:
    std::vector<TOutput> Outputs();
    // The windows as the compositor lists them now.
    const std::vector<TWindowInfo>& Windows(bool refresh);

    std::unique_ptr<TScreenSource> screen_;
    std::unique_ptr<TWindowSource> windows_;
    std::vector<TWindowInfo> listed_;
};

// Probes the sources in order (wlroots screencopy, then those of AddScreenProbe; sway's window
// list) and combines what answers.
std::unique_ptr<TWindowSystem> CreateWaylandWindowSystem();

}  // namespace glimmo
