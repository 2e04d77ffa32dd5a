// The overlay's inverting marks on the shown picture: the double dotted window frame and
// the rubber band. Both invert pixels, so drawing the same mark twice restores them.
#pragma once

#include "platform/WindowSystem.h"
#include "toolkit/Bitmap.h"

namespace glimmo {

// Inverts every pixel of Rect's outline (right and bottom exclusive) once; Dotted inverts
// only every other pixel. Parts outside the bitmap are left out; an empty rect draws nothing.
void InvertOutline(TBitmap& bitmap, const TRect& rect, bool dotted);

// Dotted outlines of (A, B) and of the rectangle one pixel inside it.
void DrawWindowFrame(TBitmap& bitmap, TPoint a, TPoint b);

// Solid outline of the rectangle spanned by A and B in whatever order the corners come.
void DrawBand(TBitmap& bitmap, TPoint a, TPoint b);

// The rectangle spanned by A and B, smaller corner first, the larger one exclusive.
TRect Spanned(TPoint a, TPoint b);

}  // namespace glimmo
