// GrabWindow: the one routine that reads screen pixels, either the whole primary screen or
// the foreground window with its frame, clipped to the screen, optionally with the mouse
// cursor painted in. Callers own the bitmap it returns.
#pragma once

#include <memory>
#include <optional>

#include "platform/WindowSystem.h"
#include "toolkit/Bitmap.h"

namespace glimmo {

// Null when Foreground is true and no visible, non-minimized window is found, or when the
// chosen window lies wholly outside the screen. Raises ECaptureUnavailable, with the reason
// for the user, where the desktop offers no pixels or no active window.
std::unique_ptr<TBitmap> GrabWindow(bool foreground, bool withCursor);

// Area of the screen as it is now, with the cursor painted in when asked and the pointer
// is not over one of this program's windows.
std::unique_ptr<TBitmap> GrabArea(const TRect& area, bool withCursor);

// Where the desktop picks windows itself rather than telling where they are (KWin): the
// picture of the window the user picked there, null when the user cancelled. Raises
// ECaptureUnavailable where the desktop offers no pixels.
bool DesktopPicksWindows();
std::unique_ptr<TBitmap> GrabPickedWindow(bool withCursor);

// The system's features, once it is known to offer screen pixels; raises
// ECaptureUnavailable with the reason for the user where it does not.
TWindowSystemFeatures EnsureCanGrab(TWindowSystem& system);

// Whether the windowed program's captures draw the cursor: as the user asked, where the
// desktop can draw it at all (the option is greyed out where it cannot).
bool CursorWanted(bool asked);

// The part of Window that lies on Screen, or nothing when they do not overlap.
std::optional<TRect> ClipToScreen(const TRect& window, const TRect& screen);

// The window that GrabWindow(true, ...) grabs: the foreground window, or the first one
// below it in the stacking order that is visible, not minimized and at least partly on the
// desktop.
TWindowHandle ChooseForegroundWindow(TWindowSystem& system);

// Blends Cursor into Bitmap with its hotspot on Hotspot (bitmap coordinates).
void DrawCursor(TBitmap& bitmap, const TCursorImage& cursor, TPoint hotspot);

}  // namespace glimmo
