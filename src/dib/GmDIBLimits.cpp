#include "dib/GmDIBLimits.h"

#include "toolkit/Limits.h"

namespace glimmo {

bool PictureSizeAllowed(int64_t width, int64_t height) {
    const uint64_t w = static_cast<uint64_t>(width < 0 ? -width : width);
    const uint64_t h = static_cast<uint64_t>(height < 0 ? -height : height);
    return w <= PictureLimits.maxSide && h <= PictureLimits.maxSide &&
           w * h <= PictureLimits.maxPixels;
}

bool RleStreamCoversPicture(int64_t width, int64_t height, uint64_t streamBytes) {
    const uint64_t w = static_cast<uint64_t>(width < 0 ? -width : width);
    const uint64_t h = static_cast<uint64_t>(height < 0 ? -height : height);
    // Within PictureLimits neither product overflows: w * h < 2^29, and a stream beyond
    // 2^56 bytes covers any picture.
    return w * h <= RleBlankPixels || streamBytes >= (uint64_t{1} << 56) ||
           w * h <= streamBytes * RlePixelsPerByte;
}

}  // namespace glimmo
