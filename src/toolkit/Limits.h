// The limits this program sets on pictures it reads from files and the clipboard. They are
// kept apart from what the formats themselves allow: a picture within the format's range
// but above these limits is refused with a clear message instead of a failed allocation.
#pragma once

#include <cstdint>

namespace glimmo {

struct TPictureLimits {
    uint32_t maxSide = 32768;                  // pixels along either side
    uint64_t maxPixels = 16384ull * 16384ull;  // width x height (268 megapixels)
    uint64_t maxInflatedBytes = 1ull << 31;    // decompressed image data, 2 GiB
};

inline constexpr TPictureLimits PictureLimits{};

}  // namespace glimmo
