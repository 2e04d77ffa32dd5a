// The largest picture the DIB library makes or reads. Sizes beyond it are refused with a
// clear message before any memory is taken; within it every size fits 32-bit fields.
#pragma once

#include <cstdint>

namespace glimmo {

// Whether |Width| and |Height| stay within PictureLimits.maxSide and their product within
// PictureLimits.maxPixels.
bool PictureSizeAllowed(int64_t width, int64_t height);

}  // namespace glimmo
