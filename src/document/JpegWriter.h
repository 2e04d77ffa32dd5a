// JPEG (JFIF) files from toolkit bitmaps through libjpeg-turbo, the way the desktop
// toolkit's JPEG image class did it: library defaults, a quality with baseline tables,
// optionally progressive, and the resolution in dots per inch.
#pragma once

#include <cstdint>
#include <functional>

#include "toolkit/Bitmap.h"
#include "toolkit/Streams.h"

namespace glimmo {

struct TJpegOptions {
    int Quality = 90;          // 1..100; the library clamps other values
    bool Progressive = false;  // jpeg_simple_progression
    int Dpi = 96;              // only the low 16 bits reach the file
};

// Called now and then with the share of rows compressed so far, 0..100.
using TJpegProgress = std::function<void(int percent)>;

// Compresses Bitmap into Stream. 32- and 24-bit rows go to the library as they are; other
// formats are widened to 32 bits first. Library errors raise EInvalidGraphic with the
// library's message; stream errors pass through unchanged.
void WriteJpeg(const TBitmap& bitmap, TStream& stream, const TJpegOptions& options,
               const TJpegProgress& progress = {});

}  // namespace glimmo
