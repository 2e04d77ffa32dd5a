// A window system made of plain data, so that grabbing, window walks, hit tests and the
// cursor can be tested without a screen. Tests fill it directly; a script file fills it
// for whole-program runs (GLIMMO_FAKE_WINDOWS=<file>).
#pragma once

#include <istream>

#include "platform/WindowSystem.h"

namespace glimmo {

// A control drawn inside top-level window Window.
struct TFakeControl {
    TWindowHandle Window = NoWindow;
    TControlInfo Info;
};

class TFakeWindowSystem : public TWindowSystem {
  public:
    static constexpr TWindowHandle DesktopHandle = 1;

    // A black 32-bit screen of the given size.
    TFakeWindowSystem(int width = 1920, int height = 1080, TPixelFormat format = pf32bit);

    // Every window, topmost first; a child's Parent is its parent's Handle.
    std::vector<TWindowInfo> Windows;
    TBitmap Screen;
    TWindowHandle Foreground = NoWindow;
    TPoint Pointer;
    std::optional<TCursorImage> Cursor;
    int GrabCount = 0;
    bool LastGrabWithCursor = false;
    TWindowSystemFeatures FeatureSet;  // what Features() reports
    // What the clipboard manager answers, and how often it was asked.
    THandOverResult ClipboardManager = THandOverResult::NoManager;
    int ClipboardSaveCount = 0;
    // Controls drawn inside windows, outermost first, and how often a finder was asked.
    std::vector<TFakeControl> Controls;
    int ControlQueries = 0;

    // Adds a visible window and returns it for further changes.
    TWindowInfo& AddWindow(TWindowHandle handle, TWindowHandle parent, TRect rect,
                           std::string title = "", std::string className = "");
    void FillScreen(const TRect& rect, TColor color);

    TRect ScreenRect() override;
    TWindowSystemFeatures Features() override { return FeatureSet; }
    std::unique_ptr<TBitmap> Grab(const TRect& area, bool withCursor) override;
    TWindowHandle DesktopWindow() override { return DesktopHandle; }
    TWindowHandle ForegroundWindow() override { return Foreground; }
    std::vector<TWindowHandle> TopLevelWindows() override;
    std::vector<TWindowHandle> ChildWindows(TWindowHandle window) override;
    TWindowInfo WindowInfo(TWindowHandle window) override;
    std::vector<std::vector<TWindowInfo>> VisibleChildWindowInfos(
        const std::vector<TWindowHandle>& parents, bool withNames) override;
    TPoint PointerPosition() override { return Pointer; }
    TWindowHandle WindowFromPoint(TPoint point) override;
    std::optional<TCursorImage> CursorImage() override { return Cursor; }
    // Answers from Controls: the last one listed under the point.
    std::unique_ptr<TControlFinder> ControlFinder() override;
    THandOverResult SaveClipboard(const std::function<unsigned long()>&, int) override {
        ++ClipboardSaveCount;
        return ClipboardManager;
    }
};

// Reads a script, one command a line ('#' starts a comment):
//   screen <width> <height> [16|32]       fill <left> <top> <right> <bottom> <RRGGBB>
//   window <handle> <parent> <left> <top> <right> <bottom> <flags> "<title>" <class>
//          (flags: comma-separated visible, hidden, minimized, own)
//   foreground <handle>    pointer <x> <y>    cursor <width> <height> <hotx> <hoty> <AARRGGBB>
//   control <window> <left> <top> <right> <bottom> "<name>" "<role>"
// Raises EConvertError naming the line when a command cannot be read.
std::unique_ptr<TFakeWindowSystem> LoadFakeWindowSystem(std::istream& script);

}  // namespace glimmo
