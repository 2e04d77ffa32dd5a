// The window list of the selection overlay and its hit test: every visible window that is
// not ours, in pre-order (each window followed by its descendants), topmost first, the
// desktop last; and the pick of the window (or, descending, the control) under a point.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/WindowSystem.h"

namespace glimmo {

struct TWinRect {
    TRect Rect;
    TWindowHandle Handle = NoWindow;
    TWindowHandle Parent = NoWindow;
    std::string Title;
    std::string ClassText;  // "{" class name "}"
};

inline constexpr int MaxListedWindows = 32767;
inline constexpr int MaxNameLength = 511;
inline constexpr char DesktopTitle[] = "ﾃﾞｽｸﾄｯﾌﾟ全体";

// Child windows are named only WithChildNames: only the pick of a control shows their
// names, and reading them costs as much as the rest of the walk.
std::vector<TWinRect> BuildWindowList(TWindowSystem& system, bool withChildNames = true);

struct TWindowHit {
    TPoint TopLeft;
    TPoint BottomRight;
    std::string HintText;  // every level picked, outermost first, joined by " - "
    int Index = -1;        // the list entry picked last
};

// Picks from entry max(Start, 0) on: the first entry that holds Point (and, when Start is
// an index, whose parent is entry Start). In control mode it then descends into the pick's
// children. Hit is left unchanged when nothing qualifies.
void HitTest(const std::vector<TWinRect>& list, int start, TPoint point, bool controlMode,
             TWindowHit& hit);

// The control a program draws under Point inside its top-level window Handle, in the
// list's coordinates, or nothing.
using TControlLookup = std::function<std::optional<TControlInfo>(TWindowHandle, TPoint)>;

// A control pick that ended at a top-level window goes on into the control that the
// program draws there: its rectangle clipped to the window, its name (or its role in
// braces, where a window would show its class) added to the hint. Unchanged without one.
void AddDrawnControl(const std::vector<TWinRect>& list, TPoint point,
                     const TControlLookup& controlAt, TWindowHit& hit);

// At most MaxNameLength characters of a UTF-8 text.
std::string LimitName(const std::string& text);

}  // namespace glimmo
