// Where a Wayland output or window lies in desktop pixels. Compositors place outputs and
// windows in logical (scale-independent) coordinates; the desktop counts them at the
// largest output scale, so that the sharpest output is held 1:1 in its device pixels.
#pragma once

#include <vector>

#include "toolkit/Graphic.h"

namespace glimmo {

// A rectangle in the compositor's layout coordinates.
struct TLogicalRect {
    int X = 0, Y = 0, Width = 0, Height = 0;
};

// Edges are scaled and rounded one by one, so neighbours in the layout stay neighbours.
TRect DesktopRect(const TLogicalRect& logical, double desktopScale);

// The largest of Scales, and 1 where there is none (or only nonsense).
double DesktopScale(const std::vector<double>& scales);

}  // namespace glimmo
