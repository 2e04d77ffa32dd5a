// Pictures that Qt decoded or wrapped (the compositors' screenshots) turned into the
// toolkit's pf32bit bitmap, and a block cut out of such a bitmap.
#pragma once

#include <memory>

#include <QImage>

#include "toolkit/Bitmap.h"
#include "toolkit/Exceptions.h"
#include "toolkit/Graphic.h"

namespace glimmo {

// Any non-null image, converted to 32-bit BGRX.
std::unique_ptr<TBitmap> BitmapFromImage(const QImage& image);
// Area of a pf32bit bitmap, given in the bitmap's own coordinates; it must lie within it.
std::unique_ptr<TBitmap> CropBitmap(const TBitmap& bitmap, const TRect& area);

}  // namespace glimmo
