// Converting and cutting the compositors' pictures into pf32bit bitmaps.
#include "platform/ImageBitmap.h"

#include <cstring>

namespace glimmo {

// A null input image also converts to null, and that is reported as out of memory. Each row copies
// only width×4 bytes, so neither side's row padding matters.
std::unique_ptr<TBitmap> BitmapFromImage(const QImage& image) {
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    if (rgb.isNull()) throw EOutOfResources("Screenshot: out of memory converting the picture");
    auto bitmap = std::make_unique<TBitmap>(rgb.width(), rgb.height(), pf32bit);
    const size_t rowBytes = static_cast<size_t>(rgb.width()) * 4;
    for (int y = 0; y < rgb.height(); ++y)
        std::memcpy(bitmap->ScanLine(y), rgb.constScanLine(y), rowBytes);
    return bitmap;
}

// Expects 4 bytes a pixel in the source. For example, area {10,20,110,70} copies 50 rows of 400
// bytes each, starting 40 bytes into row 20.
std::unique_ptr<TBitmap> CropBitmap(const TBitmap& bitmap, const TRect& area) {
    if (area.Left < 0 || area.Top < 0 || area.Right > bitmap.Width() ||
        area.Bottom > bitmap.Height() || area.Width() <= 0 || area.Height() <= 0)
        throw EInvalidGraphicOperation("Screenshot: area outside the picture");
    auto block = std::make_unique<TBitmap>(area.Width(), area.Height(), pf32bit);
    const size_t rowBytes = static_cast<size_t>(area.Width()) * 4;
    for (int y = 0; y < area.Height(); ++y)
        std::memcpy(block->ScanLine(y), bitmap.ScanLine(area.Top + y) + size_t(area.Left) * 4,
                    rowBytes);
    return block;
}

}  // namespace glimmo
