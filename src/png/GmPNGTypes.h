// What the PNG encoder, decoder and graphic class share: the exception class, the records
// of the tIME, cHRM and gIFg chunks, the row hooks, and the Adam7 pass geometry.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "toolkit/Exceptions.h"

namespace glimmo {

class EGmPNG : public Exception {
  public:
    explicit EGmPNG(const std::string& message) : Exception(message) {}
};

inline constexpr uint8_t PngSignature[8] = {137, 80, 78, 71, 13, 10, 26, 10};

struct TGmPNGTime {
    uint16_t Year = 0;
    uint8_t Month = 0, Day = 0, Hour = 0, Minute = 0, Second = 0;
    friend bool operator==(const TGmPNGTime&, const TGmPNGTime&) = default;
};
// The current UTC time.
TGmPNGTime CurrentPNGTime();
bool IsValidPNGTime(const TGmPNGTime& time);

// White x, white y, red x, red y, green x, green y, blue x, blue y.
using TGmChromaticity = std::array<uint32_t, 8>;
// Disposal method, user-input flag, 16-bit delay, as the chunk stores them.
using TGmGifControl = std::array<uint8_t, 4>;

// Sender, the row (without filter-type byte), its length, its number across all passes, text.
using TGmRowHook = std::function<void(void* sender, uint8_t* row, int32_t length, int32_t rowIndex,
                                      const std::string& text)>;
using TGmKeyRequestEvent = std::function<void(void* sender, std::string& key)>;

struct TAdam7Pass {
    int32_t Width = 0, Rows = 0;
    int32_t ColumnStart = 0, ColumnStep = 1, RowStart = 0, RowStep = 1;
};
// One pass for the whole picture, or the seven Adam7 passes; empty passes are left out.
std::vector<TAdam7Pass> ImagePasses(int32_t width, int32_t height, bool interlaced);
// Rows in all passes together, the unit count of the row progress stage.
int32_t TotalPassRows(int32_t height, bool interlaced);

}  // namespace glimmo
