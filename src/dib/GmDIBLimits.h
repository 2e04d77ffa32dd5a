// The largest picture the DIB library makes or reads. Sizes beyond it are refused with a
// clear message before any memory is taken; within it every size fits 32-bit fields.
#pragma once

#include <cstdint>

namespace glimmo {

// Whether |Width| and |Height| stay within PictureLimits.maxSide and their product within
// PictureLimits.maxPixels.
bool PictureSizeAllowed(int64_t width, int64_t height);

// An RLE stream gives at most 255 pixels for each 2-byte code; the rest of a picture it
// leaves blank through its end codes, deltas or an early end. Blank areas are allowed up
// to RleBlankPixels; a larger picture needs a stream of at least one byte for every
// RlePixelsPerByte pixels, which every encoder that writes runs meets. So a few bytes
// cannot claim a picture of a gigabyte.
constexpr uint64_t RleBlankPixels = uint64_t{4096} * 4096;
constexpr uint64_t RlePixelsPerByte = 128;
bool RleStreamCoversPicture(int64_t width, int64_t height, uint64_t streamBytes);

}  // namespace glimmo
