/*
 * Reads screen pixels through the platform window system, raising ECaptureUnavailable where it
 * offers none. GrabWindow first tries the system's own active-window grab, else picks a window
 * with ChooseForegroundWindow or takes the desktop, clips it to the screen and hands it to
 * GrabArea. GrabArea grabs and, where the system's grab leaves the cursor out, blends it in with
 * DrawCursor, which mixes each channel through Over.
 */
#include "capture/GrabWindow.h"

#include <algorithm>
#include <chrono>
#include <thread>

namespace glimmo {
namespace {

// Total time ChooseForegroundWindow keeps asking for an active window in 10 ms steps, so at most
// 20 more queries.
constexpr int FocusPassMs = 200;

// Premultiplied source over the destination channel.
uint8_t Over(uint32_t source, int shift, uint8_t destination, uint32_t alpha) {
    // The source channel already carries its alpha, so only the destination is scaled: channel
    // 100, destination 200, alpha 128 gives 100 + 200*127/255 = 100 + 99 = 199, capped at 255.
    const uint32_t channel = (source >> shift) & 0xFF;
    return static_cast<uint8_t>(
        std::min<uint32_t>(255, channel + destination * (255 - alpha) / 255));
}

// The cursor is left out over this program's own windows: it would show the pointer the
// user aimed at our overlay or frame, not at what was captured.
void PaintCursor(TWindowSystem& system, TBitmap& bitmap, TPoint origin) {
    const TPoint pointer = system.PointerPosition();
    const TWindowHandle under = system.WindowFromPoint(pointer);
    if (under != NoWindow && system.WindowInfo(under).Own) return;
    const auto cursor = system.CursorImage();
    if (!cursor) return;
    // The pointer is in screen coordinates; subtracting the area's origin moves it into the
    // bitmap: pointer (500,300) over an area at (400,200) lands at (100,100).
    DrawCursor(bitmap, *cursor, {pointer.X - origin.X, pointer.Y - origin.Y});
}

}  // namespace

TWindowSystemFeatures EnsureCanGrab(TWindowSystem& system) {
    TWindowSystemFeatures features = system.Features();
    if (!features.CanGrab()) throw ECaptureUnavailable(features.GrabMissing);
    return features;
}

bool CursorWanted(bool asked) {
    // Both must hold: the user's choice and a system able to draw the cursor.
    return asked && WindowSystem().Features().CanDrawCursor();
}

std::optional<TRect> ClipToScreen(const TRect& window, const TRect& screen) {
    const TRect area{std::max(window.Left, screen.Left), std::max(window.Top, screen.Top),
                     std::min(window.Right, screen.Right), std::min(window.Bottom, screen.Bottom)};
    // Rectangles that only touch at an edge give zero width or height and so no area.
    if (area.Width() <= 0 || area.Height() <= 0) return std::nullopt;
    return area;
}

TWindowHandle ChooseForegroundWindow(TWindowSystem& system) {
    TWindowHandle window = system.ForegroundWindow();
    // A window manager clears the active window for a moment while it passes the focus on
    // from a window just hidden (the frame, stepping aside): ask again for a little while.
    for (int waited = 0; window == NoWindow && waited < FocusPassMs; waited += 10) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        window = system.ForegroundWindow();
    }
    if (window == NoWindow) return NoWindow;
    const auto stacking = system.TopLevelWindows();
    const TRect desktop = system.DesktopRect();
    // If the foreground window is not in the stacking list, below is end and a failing check on it
    // returns NoWindow at once.
    auto below = std::find(stacking.begin(), stacking.end(), window);
    while (true) {
        const TWindowInfo info = system.WindowInfo(window);
        // Window managers keep small helper windows mapped off the screen (openbox's at
        // -100,-100): what lies wholly outside the desktop is nothing to capture.
        if (info.Visible && !info.Minimized && ClipToScreen(info.Rect, desktop)) return window;
        // Steps to the next stacking entry; running off the end means no window qualifies.
        if (below == stacking.end() || ++below == stacking.end()) return NoWindow;
        window = *below;
    }
}

void DrawCursor(TBitmap& bitmap, const TCursorImage& cursor, TPoint hotspot) {
    // Pixels must hold Width*Height ARGB values, else nothing is drawn; pixels outside the bitmap
    // and those with alpha 0 are skipped.
    if (cursor.Pixels.size() < static_cast<size_t>(cursor.Width) * cursor.Height) return;
    const int left = hotspot.X - cursor.HotX;
    const int top = hotspot.Y - cursor.HotY;
    for (int y = 0; y < cursor.Height; ++y) {
        for (int x = 0; x < cursor.Width; ++x) {
            const int bx = left + x, by = top + y;
            if (bx < 0 || by < 0 || bx >= bitmap.Width() || by >= bitmap.Height()) continue;
            const uint32_t argb = cursor.Pixels[static_cast<size_t>(y) * cursor.Width + x];
            const uint32_t alpha = argb >> 24;
            if (alpha == 0) continue;
            const TColor under = bitmap.Pixel(bx, by);
            bitmap.SetPixel(bx, by,
                            RGBColor(Over(argb, 16, GetRValue(under), alpha),
                                     Over(argb, 8, GetGValue(under), alpha),
                                     Over(argb, 0, GetBValue(under), alpha)));
        }
    }
}

std::unique_ptr<TBitmap> GrabWindow(bool foreground, bool withCursor) {
    TWindowSystem& system = WindowSystem();
    const TWindowSystemFeatures features = EnsureCanGrab(system);
    if (foreground) {
        if (!features.HasActiveWindow()) throw ECaptureUnavailable(features.ActiveWindowMissing);
        // A null active-window grab falls through to choosing the window here.
        if (auto picture = system.GrabActiveWindow(withCursor)) return picture;
    }
    const TWindowHandle window =
        foreground ? ChooseForegroundWindow(system) : system.DesktopWindow();
    if (window == NoWindow) return nullptr;
    const auto area = ClipToScreen(system.WindowInfo(window).Rect, system.ScreenRect());
    if (!area) return nullptr;
    return GrabArea(*area, withCursor);
}

bool DesktopPicksWindows() {
    return WindowSystem().Features().PicksWindows;
}

std::unique_ptr<TBitmap> GrabPickedWindow(bool withCursor) {
    TWindowSystem& system = WindowSystem();
    EnsureCanGrab(system);
    return system.GrabPickedWindow(withCursor);
}

std::unique_ptr<TBitmap> GrabArea(const TRect& area, bool withCursor) {
    TWindowSystem& system = WindowSystem();
    EnsureCanGrab(system);
    auto bitmap = system.Grab(area, withCursor);
    // The cursor is painted only where the system's grab omits it, so it never appears twice.
    if (withCursor && !system.Features().CursorInGrab)
        PaintCursor(system, *bitmap, {area.Left, area.Top});
    return bitmap;
}

}  // namespace glimmo
