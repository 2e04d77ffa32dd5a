/*
 * Builds the Wayland window system from the first screen source that answers plus sway's window
 * list, if there is one, and maps the generic window-system calls onto them. Outputs are asked of
 * the screen source on every call. The window list is cached in listed_ and refreshed on demand.
 * Active-window grabs and window picks go to the screen source only when there is no window list,
 * and hiding is watched either through that list or by a short timer.
 */
#include "platform/WaylandWindowSystem.h"

#include <algorithm>
#include <chrono>

namespace glimmo {

const char* const NoWaylandCaptureReason =
    "この Wayland デスクトップでは画面を取り込めません。wlroots 系 (sway など) の画面コピー、"
    "KDE の KWin スクリーンショット、デスクトップポータル (xdg-desktop-portal) のどれも"
    "応答しませんでした。GNOME では xdg-desktop-portal-gnome を、そのほかのデスクトップでは "
    "xdg-desktop-portal とそのデスクトップ用の実装を入れてください。";

namespace {

const char* const NoWindowListReason =
    "このデスクトップはほかのプログラムにウィンドウの位置を教えないため、ウィンドウや"
    "コントロールは選べません。領域選択をお使いください。";
const char* const NoCursorReason =
    "このデスクトップはマウスカーソルを写した画面を渡しません。カーソルなしでキャプチャーします。";
const char* const NoActiveWindowReason =
    "このデスクトップはほかのプログラムにアクティブウィンドウを教えません。"
    "領域選択をお使いください。";

// Bounding box of all outputs: (0,0)-(1920,1080) and (1920,0)-(3200,1024) give (0,0)-(3200,1080).
// Starting from the first rect keeps an empty rect at the origin out of the result.
TRect UnionOf(const std::vector<TOutput>& outputs) {
    if (outputs.empty()) return {};
    TRect all = outputs.front().Rect;
    for (const TOutput& output : outputs) {
        all.Left = std::min(all.Left, output.Rect.Left);
        all.Top = std::min(all.Top, output.Rect.Top);
        all.Right = std::max(all.Right, output.Rect.Right);
        all.Bottom = std::max(all.Bottom, output.Rect.Bottom);
    }
    return all;
}

}  // namespace

TWaylandWindowSystem::TWaylandWindowSystem(std::unique_ptr<TScreenSource> screen,
                                           std::unique_ptr<TWindowSource> windows)
    : screen_(std::move(screen)), windows_(std::move(windows)) {}

std::vector<TOutput> TWaylandWindowSystem::Outputs() {
    return screen_ ? screen_->Outputs() : std::vector<TOutput>{};
}

TRect TWaylandWindowSystem::ScreenRect() {
    const auto outputs = Outputs();
    if (outputs.empty()) return {};
    const auto primary = std::find_if(outputs.begin(), outputs.end(),
                                      [](const TOutput& output) { return output.Primary; });
    return primary != outputs.end() ? primary->Rect : outputs.front().Rect;
}

TRect TWaylandWindowSystem::DesktopRect() {
    return UnionOf(Outputs());
}

TWindowSystemFeatures TWaylandWindowSystem::Features() {
    TWindowSystemFeatures features;
    features.CursorInGrab = true;
    // Without a screen source nothing can be captured, so every feature reports the same reason.
    if (!screen_) {
        features.GrabMissing = NoWaylandCaptureReason;
        features.ActiveWindowMissing = NoWaylandCaptureReason;
        features.WindowListMissing = NoWaylandCaptureReason;
        features.CursorMissing = NoWaylandCaptureReason;
        return features;
    }
    if (!screen_->DrawsCursor()) features.CursorMissing = NoCursorReason;
    // The screen source's active-window and pick support counts only without sway's list. This
    // matches GrabActiveWindow and GrabPickedWindow, which defer to it only then.
    if (!windows_) {
        features.WindowListMissing = NoWindowListReason;
        if (!screen_->HasActiveWindow()) features.ActiveWindowMissing = NoActiveWindowReason;
        features.PicksWindows = screen_->PicksWindows();
    }
    return features;
}

std::unique_ptr<TBitmap> TWaylandWindowSystem::Grab(const TRect& area, bool withCursor) {
    if (!screen_) throw ECaptureUnavailable(NoWaylandCaptureReason);
    const TRect desktop = DesktopRect();
    // The area must be non-empty and lie inside the outputs' bounding box; gaps between outputs
    // inside that box still pass this check.
    if (area.Left < desktop.Left || area.Top < desktop.Top || area.Right > desktop.Right ||
        area.Bottom > desktop.Bottom || area.Width() <= 0 || area.Height() <= 0)
        throw EInvalidGraphicOperation("Grab: area outside the screen");
    return screen_->Grab(area, withCursor);
}

std::unique_ptr<TBitmap> TWaylandWindowSystem::GrabActiveWindow(bool withCursor) {
    return screen_ && !windows_ ? screen_->GrabActiveWindow(withCursor) : nullptr;
}

std::unique_ptr<TBitmap> TWaylandWindowSystem::GrabPickedWindow(bool withCursor) {
    return screen_ && !windows_ ? screen_->GrabPickedWindow(withCursor) : nullptr;
}

const std::vector<TWindowInfo>& TWaylandWindowSystem::Windows(bool refresh) {
    // An empty cache is refilled even without Refresh, so a compositor that lists no windows is
    // asked again on each call.
    if (windows_ && (refresh || listed_.empty())) listed_ = windows_->Windows();
    return listed_;
}

TWindowHandle TWaylandWindowSystem::ForegroundWindow() {
    return windows_ ? windows_->ActiveWindow() : NoWindow;
}

std::vector<TWindowHandle> TWaylandWindowSystem::TopLevelWindows() {
    std::vector<TWindowHandle> handles;
    // Always asks the compositor afresh and also replaces the cache that WindowFromPoint reads.
    for (const TWindowInfo& window : Windows(true)) handles.push_back(window.Handle);
    return handles;
}

TWindowInfo TWaylandWindowSystem::WindowInfo(TWindowHandle window) {
    if (window == DesktopHandle) {
        TWindowInfo desktop;
        desktop.Handle = DesktopHandle;
        desktop.Rect = DesktopRect();
        desktop.Visible = screen_ != nullptr;
        return desktop;
    }
    // First the cached list, then a fresh one, so a window that appeared since the last listing is
    // still found.
    for (bool refresh : {false, true})
        for (const TWindowInfo& info : Windows(refresh))
            if (info.Handle == window) return info;
    return {};  // vanished: invisible
}

TWindowHandle TWaylandWindowSystem::WindowFromPoint(TPoint point) {
    // The list runs topmost first, so the first visible window containing the point is the one on
    // top.
    for (const TWindowInfo& info : Windows(false))
        if (info.Visible && PtInRect(info.Rect, point)) return info.Handle;
    return NoWindow;
}

namespace {

// Three frames at 60 Hz: the compositor has shown the screen without the window by then.
constexpr auto UnlistedHideTime = std::chrono::milliseconds(50);

class TListedHideWatch : public THideWatch {
  public:
    explicit TListedHideWatch(TWindowSource& windows) : windows_(windows) {}
    bool Gone() override {
        // The compositor is asked anew on each call; the watch reports gone once no listed window
        // has Own set.
        const auto listed = windows_.Windows();
        return std::none_of(listed.begin(), listed.end(),
                            [](const TWindowInfo& window) { return window.Own; });
    }

  private:
    TWindowSource& windows_;
};

class TTimedHideWatch : public THideWatch {
  public:
    bool Gone() override { return std::chrono::steady_clock::now() >= end_; }

  private:
    // The deadline starts when the watch is created, so Gone turns true 50 ms later whatever the
    // window does.
    std::chrono::steady_clock::time_point end_ =
        std::chrono::steady_clock::now() + UnlistedHideTime;
};

}  // namespace

// The handle is ignored: the listed watch looks at all of this program's windows at once.
std::unique_ptr<THideWatch> TWaylandWindowSystem::WatchHiding(TWindowHandle) {
    if (windows_) return std::make_unique<TListedHideWatch>(*windows_);
    return std::make_unique<TTimedHideWatch>();
}

namespace {

std::vector<TScreenProbe>& LaterProbes() {
    static std::vector<TScreenProbe> probes;
    return probes;
}

}  // namespace

void AddScreenProbe(TScreenProbe probe) {
    auto& probes = LaterProbes();
    // Adding the same probe twice keeps one entry, so the order is that of each probe's first
    // addition.
    if (std::find(probes.begin(), probes.end(), probe) == probes.end()) probes.push_back(probe);
}

std::unique_ptr<TWindowSystem> CreateWaylandWindowSystem() {
    std::unique_ptr<TScreenSource> screen = ProbeWlrScreencopy();
    // wlroots screencopy is always tried first; the later probes are called in order only until
    // one of them answers.
    for (const TScreenProbe probe : LaterProbes())
        if (!screen) screen = probe();
    return std::make_unique<TWaylandWindowSystem>(std::move(screen), ProbeSwayWindows());
}

}  // namespace glimmo
