// libpng and libspng behind two plain calls each, so the benchmark can run them on the
// same pictures as the Glimmo PNG codec.
#pragma once

#include <cstdint>
#include <vector>

#include "toolkit/Bitmap.h"

namespace glimmo::bench {

enum class LibpngFilters { Default, None };

// Encodes a pf24bit or pf8bit bitmap with libpng at a zlib level (-1: default).
std::vector<uint8_t> LibpngEncode(const TBitmap& bitmap, int level, bool interlaced,
                                  LibpngFilters filters);
// Decodes to 8-bit samples (RGB, or palette indices for palette files); returns the bytes.
size_t LibpngDecode(const std::vector<uint8_t>& png, std::vector<uint8_t>& pixels);
size_t SpngDecode(const std::vector<uint8_t>& png, std::vector<uint8_t>& pixels);

}  // namespace glimmo::bench
