#include "dib/GmDIBLimits.h"

#include "toolkit/Limits.h"

namespace glimmo {

bool PictureSizeAllowed(int64_t width, int64_t height) {
    const uint64_t w = static_cast<uint64_t>(width < 0 ? -width : width);
    const uint64_t h = static_cast<uint64_t>(height < 0 ? -height : height);
    return w <= PictureLimits.maxSide && h <= PictureLimits.maxSide &&
           w * h <= PictureLimits.maxPixels;
}

}  // namespace glimmo
