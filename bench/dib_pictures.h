// Deterministic screenshot-like pictures for the DIB benchmarks: flat UI panes with
// borders, text strokes, a title-bar gradient and a photo-like region.
#pragma once

#include "toolkit/Bitmap.h"

namespace glimmo::bench {

// A 32-bit capture of Width x Height pixels; the same arguments give the same pixels.
TBitmap MakeScreenshot(int width, int height);
// A 32-bit photograph-like picture: smooth shapes with fine grain over the whole area.
TBitmap MakePhoto(int width, int height);

}  // namespace glimmo::bench
