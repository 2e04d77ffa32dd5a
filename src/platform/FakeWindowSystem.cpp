/*
 * Implements the fake window system over plain member data. Windows lists every window topmost
 * first with its Parent handle, and each window walk filters that list by Parent, with NoWindow as
 * the parent of top-level windows. Grab copies pixels out of the Screen bitmap. Hit tests on
 * controls go through a finder object that keeps a reference to the system and reads Controls.
 * GrabCount and ControlQueries are only incremented, so tests can count calls.
 */
#include "platform/FakeWindowSystem.h"

#include <algorithm>
#include <cstddef>
#include <unordered_map>

#include "toolkit/Exceptions.h"

namespace glimmo {

TFakeWindowSystem::TFakeWindowSystem(int width, int height, TPixelFormat format)
    : Screen(width, height, format) {}

// The returned reference points into Windows. Use it before the next AddWindow, because push_back
// may reallocate.
TWindowInfo& TFakeWindowSystem::AddWindow(TWindowHandle handle, TWindowHandle parent, TRect rect,
                                          std::string title, std::string className) {
    TWindowInfo info;
    info.Handle = handle;
    info.Parent = parent;
    info.Rect = rect;
    info.Visible = true;
    info.Title = std::move(title);
    info.ClassName = std::move(className);
    Windows.push_back(std::move(info));
    return Windows.back();
}

// The rectangle is half-open, and nothing here clips it. For example, {0,0,2,1} sets (0,0) and
// (1,0).
void TFakeWindowSystem::FillScreen(const TRect& rect, TColor color) {
    for (int y = rect.Top; y < rect.Bottom; ++y)
        for (int x = rect.Left; x < rect.Right; ++x) Screen.SetPixel(x, y, color);
}

TRect TFakeWindowSystem::ScreenRect() {
    return {0, 0, Screen.Width(), Screen.Height()};
}

// withCursor is recorded even when the area is rejected, and GrabCount counts only grabs that pass
// the checks. Pixels are copied as they stand, with no cursor drawn in.
std::unique_ptr<TBitmap> TFakeWindowSystem::Grab(const TRect& area, bool withCursor) {
    if (!FeatureSet.CanGrab()) throw ECaptureUnavailable(FeatureSet.GrabMissing);
    LastGrabWithCursor = withCursor;
    const TRect screen = ScreenRect();
    if (area.Left < 0 || area.Top < 0 || area.Right > screen.Right || area.Bottom > screen.Bottom ||
        area.Width() <= 0 || area.Height() <= 0)
        throw EInvalidGraphicOperation("Grab: area outside the screen");
    ++GrabCount;
    auto result = std::make_unique<TBitmap>(area.Width(), area.Height(), Screen.PixelFormat());
    // For example, on a 32-bit screen this is 4, so an area with Left 10 starts 40 bytes into each
    // row.
    const int bytesPerPixel = StorageBits(Screen.PixelFormat()) / 8;
    for (int y = 0; y < area.Height(); ++y)
        std::copy_n(Screen.ScanLine(area.Top + y) + ptrdiff_t{area.Left} * bytesPerPixel,
                    area.Width() * bytesPerPixel, result->ScanLine(y));
    return result;
}

std::vector<TWindowHandle> TFakeWindowSystem::TopLevelWindows() {
    return ChildWindows(NoWindow);
}

std::vector<TWindowHandle> TFakeWindowSystem::ChildWindows(TWindowHandle window) {
    std::vector<TWindowHandle> result;
    for (const auto& info : Windows)
        if (info.Parent == window) result.push_back(info.Handle);
    return result;
}

// DesktopHandle is answered from the screen size, not from Windows. An unknown handle gives a
// default TWindowInfo, and when handles repeat the first match wins.
TWindowInfo TFakeWindowSystem::WindowInfo(TWindowHandle window) {
    if (window == DesktopHandle) {
        TWindowInfo desktop;
        desktop.Handle = DesktopHandle;
        desktop.Rect = ScreenRect();
        desktop.Visible = true;
        return desktop;
    }
    for (const auto& info : Windows)
        if (info.Handle == window) return info;
    return {};
}

// One pass over the windows for all parents, so that a test can list tens of thousands.
std::vector<std::vector<TWindowInfo>> TFakeWindowSystem::VisibleChildWindowInfos(
    const std::vector<TWindowHandle>& parents, bool withNames) {
    // Top-level windows store NoWindow as their Parent, so DesktopHandle is looked up as NoWindow.
    // When a parent is listed twice, the later slot wins: {5,5} puts every child of 5 in slot 1
    // and leaves slot 0 empty.
    std::unordered_map<TWindowHandle, size_t> index;
    for (size_t i = 0; i < parents.size(); ++i)
        index[parents[i] == DesktopHandle ? NoWindow : parents[i]] = i;
    std::vector<std::vector<TWindowInfo>> result(parents.size());
    for (const auto& info : Windows) {
        const auto found = index.find(info.Parent);
        // Hidden windows are skipped; minimized ones are kept.
        if (found == index.end() || !info.Visible) continue;
        TWindowInfo& copy = result[found->second].emplace_back(info);
        if (!withNames) {
            copy.Title.clear();
            copy.ClassName.clear();
        }
    }
    return result;
}

namespace {

// Holds a reference to the system, so it must not outlive the system.
class TFakeControlFinder : public TControlFinder {
  public:
    explicit TFakeControlFinder(TFakeWindowSystem& system) : system_(system) {}
    std::optional<TControlInfo> ControlAt(TWindowHandle window, TPoint point) override {
        ++system_.ControlQueries;
        // Controls are listed outermost first, so keeping the last match yields the innermost
        // control under the point.
        std::optional<TControlInfo> deepest;
        for (const TFakeControl& control : system_.Controls)
            if (control.Window == window && PtInRect(control.Info.Rect, point))
                deepest = control.Info;
        return deepest;
    }

  private:
    TFakeWindowSystem& system_;
};

}  // namespace

std::unique_ptr<TControlFinder> TFakeWindowSystem::ControlFinder() {
    return std::make_unique<TFakeControlFinder>(*this);
}

// Returns the first visible, non-minimized top-level window containing the point, taken in
// topmost-first order. Child windows are not tested, and NoWindow is returned when nothing
// matches.
TWindowHandle TFakeWindowSystem::WindowFromPoint(TPoint point) {
    for (const auto& info : Windows)
        if (info.Parent == NoWindow && info.Visible && !info.Minimized &&
            PtInRect(info.Rect, point))
            return info.Handle;
    return NoWindow;
}

}  // namespace glimmo
