/*
 * Creates, reads and copies immutable palettes shared by handle; each call accepts a null handle.
 */
#include "toolkit/Palette.h"

#include <algorithm>

namespace glimmo {

HPALETTE CreatePalette(const TLogPalette& logPalette) {
    const size_t count = logPalette.palPalEntry.size();
    if (count == 0 || count > MaxPaletteEntries) return nullptr;
    return std::make_shared<const TLogPalette>(logPalette);
}

unsigned GetPaletteEntries(const HPALETTE& palette, unsigned start, unsigned count,
                           TPaletteEntry* entries) {
    if (!palette) return 0;
    const auto size = static_cast<unsigned>(palette->palPalEntry.size());
    // With null entries it reports the size: a 256-entry palette gives 256 whatever Start and
    // Count are.
    if (entries == nullptr) return size;
    if (start >= size) return 0;
    // Example: size 16, start 10, count 20 copies 6 entries.
    const unsigned n = std::min(count, size - start);
    std::copy_n(palette->palPalEntry.begin() + start, n, entries);
    return n;
}

HPALETTE CopyPalette(const HPALETTE& palette) {
    if (!palette) return nullptr;
    return std::make_shared<const TLogPalette>(*palette);
}

}  // namespace glimmo
