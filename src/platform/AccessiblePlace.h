// How a program's own description of its window lies over the window on the screen:
// programs report their controls in screen pixels, in pixels relative to their window
// (the window at (0, 0)), or in logical pixels of an integer scale. One window rectangle
// known both ways fixes the mapping for all its controls.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/WindowSystem.h"

namespace glimmo {

// A top-level window's rectangles on the screen; a program may report any of them.
struct TWindowPlaces {
    TRect Frame;   // the window manager's frame around it
    TRect Client;  // the program's own window, where its controls are laid out
    TRect Shown;   // what it shows (without drawn shadows)
};

// What the window system knows of a top-level window, to find it among a program's own.
struct TAccessibleWindowFacts {
    uint32_t ProcessId = 0;  // 0: unknown
    std::string Title;
    TWindowPlaces Places;  // any of them may match the program's report
};

struct TAccessiblePlace {
    TPoint Reported;  // a corner as the program reports it
    TPoint Screen;    // the same corner on the screen
    int Scale = 1;    // screen pixels per reported unit

    TPoint ToReported(TPoint screen) const;
    TRect ToScreen(const TRect& reported) const;
};

// The mapping under which Reported, the window's extents as the program gives them, covers
// one of Window's rectangles, in position and size, at a scale of 1 to 4 (a reported
// (0, 0) matches by size alone); nothing when none fits. Scaled, a toolkit lays its
// controls out from its client area's corner divided down, so the mapping is anchored
// there: at the reported corner where the client area itself matched, else at the
// client's corner divided and rounded down, as toolkits that report their frame do.
std::optional<TAccessiblePlace> PlaceOf(const TRect& reported, const TWindowPlaces& window);

}  // namespace glimmo
