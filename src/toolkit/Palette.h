// Logical palettes: an immutable list of up to 256 red/green/blue/flags entries, shared
// by handle. A null handle means "no palette".
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

namespace glimmo {

struct TPaletteEntry {
    uint8_t peRed = 0;
    uint8_t peGreen = 0;
    uint8_t peBlue = 0;
    uint8_t peFlags = 0;
    friend bool operator==(const TPaletteEntry&, const TPaletteEntry&) = default;
};

struct TLogPalette {
    uint16_t palVersion = 0x300;
    std::vector<TPaletteEntry> palPalEntry;
};

using HPALETTE = std::shared_ptr<const TLogPalette>;

inline constexpr size_t MaxPaletteEntries = 256;

// A new palette with the given entries; null for no entries or more than 256.
HPALETTE CreatePalette(const TLogPalette& logPalette);
// Copies up to Count entries from Start into Entries; returns how many were copied
// (0 for a null palette). With Entries null, returns the palette's entry count.
unsigned GetPaletteEntries(const HPALETTE& palette, unsigned start, unsigned count,
                           TPaletteEntry* entries);
// A separate palette with the same entries (null for null).
HPALETTE CopyPalette(const HPALETTE& palette);

}  // namespace glimmo
