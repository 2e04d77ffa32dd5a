// How a program's own description of its window lies over the window on the screen:
// programs report their controls in screen pixels, in pixels relative to their window
// (the window at (0, 0)), or in logical pixels of an integer scale. One window rectangle
// known both ways fixes the mapping for all its controls.
#pragma once

#include <optional>
#include <vector>

#include "platform/WindowSystem.h"

namespace glimmo {

struct TAccessiblePlace {
    TPoint Reported;  // the window's corner as the program reports it
    TPoint Screen;    // the same corner on the screen
    int Scale = 1;    // screen pixels per reported unit

    TPoint ToReported(TPoint screen) const;
    TRect ToScreen(const TRect& reported) const;
};

// The mapping under which Reported, the window's extents as the program gives them,
// covers one of Candidates (the window's rectangles on the screen: its frame, its client
// area, what it shows) exactly; a window reported at (0, 0) matches by its size alone.
// Nothing when no candidate fits at a scale of 1 to 4.
std::optional<TAccessiblePlace> PlaceOf(const TRect& reported,
                                        const std::vector<TRect>& candidates);

}  // namespace glimmo
