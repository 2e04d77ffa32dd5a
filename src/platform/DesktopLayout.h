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

// An output's device pixels per layout unit, from its width in both. Compositors round the
// layout size of a fractionally scaled output to whole units (640 pixels at 1.5 are 427
// units), so the quotient is taken to the nearest 1/120, the finest step of Wayland's
// fractional scales.
double OutputScale(int deviceWidth, int layoutWidth);

// Where an output of Device pixels lies on the desktop. One at the desktop's scale is held
// 1:1, exactly its device size, whatever the rounding of its layout size.
TRect OutputDesktopRect(const TLogicalRect& layout, int deviceWidth, int deviceHeight,
                        double desktopScale);

}  // namespace glimmo
