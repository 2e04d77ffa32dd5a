// The magnifier's picture, composed apart from its window: each pixel around the pointer
// as an 8 by 8 cell, a silver grid on the last row and column of every cell, a red frame
// around the centre cell, black where the frozen screen ends; and its two panel texts.
#pragma once

#include <string>

#include "platform/WindowSystem.h"
#include "toolkit/Bitmap.h"

namespace glimmo {

struct TZoomGeometry {
    int Scale = 8;
    int WorkWidth = 0, WorkHeight = 0;  // the view rounded up to whole cells
    int Cols = 0, Rows = 0;
    int HalfCols = 0, HalfRows = 0;  // cells left of and above the centre cell

    static TZoomGeometry ForView(int width, int height, int scale = 8);
    TRect CenterFrame() const;
};

inline constexpr TColor ZoomGridColor = clSilver;
inline constexpr TColor ZoomFrameColor = clRed;

// Draws the view around Point into Work (pf32bit, WorkWidth by WorkHeight, resized if not).
void ComposeZoom(const TBitmap& frozenScreen, TPoint point, const TZoomGeometry& geometry,
                 bool showGrid, TBitmap& work);

// "X:100 Y:50"
std::string ZoomPositionText(TPoint point);
// "RGB : FFFFFF": the frozen screen's colour at Point, red first.
std::string ZoomColorText(const TBitmap& frozenScreen, TPoint point);

}  // namespace glimmo
