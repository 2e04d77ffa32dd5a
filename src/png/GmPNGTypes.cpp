/*
 * Fills the records the PNG code shares: the current UTC time as a tIME record, a range check on
 * such a record, and the Adam7 pass geometry with its total row count. The encoder uses the passes
 * to lay out rows and the row count to size its progress stage.
 */
#include <ctime>

#include "png/GmPNGTypes.h"

namespace glimmo {

TGmPNGTime CurrentPNGTime() {
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    // gmtime_r gives years since 1900 and zero-based months, hence the 1900 and 1 added here.
    return {static_cast<uint16_t>(utc.tm_year + 1900), static_cast<uint8_t>(utc.tm_mon + 1),
            static_cast<uint8_t>(utc.tm_mday),         static_cast<uint8_t>(utc.tm_hour),
            static_cast<uint8_t>(utc.tm_min),          static_cast<uint8_t>(utc.tm_sec)};
}

bool IsValidPNGTime(const TGmPNGTime& t) {
    // Day is checked against 31 whatever the month. A second of 60 is accepted as a leap second.
    return t.Year > 0 && t.Month >= 1 && t.Month <= 12 && t.Day >= 1 && t.Day <= 31 &&
           t.Hour <= 23 && t.Minute <= 59 && t.Second <= 60;
}

std::vector<TAdam7Pass> ImagePasses(int32_t width, int32_t height, bool interlaced) {
    if (!interlaced) return {{width, height, 0, 1, 0, 1}};
    const int32_t w = width, h = height;
    const TAdam7Pass all[7] = {{(w + 7) / 8, (h + 7) / 8, 0, 8, 0, 8},
                               {(w + 3) / 8, (h + 7) / 8, 4, 8, 0, 8},
                               {(w + 3) / 4, (h + 3) / 8, 0, 4, 4, 8},
                               {(w + 1) / 4, (h + 3) / 4, 2, 4, 0, 4},
                               {(w + 1) / 2, (h + 1) / 4, 0, 2, 2, 4},
                               {w / 2, (h + 1) / 2, 1, 2, 0, 2},
                               {w, h / 2, 0, 1, 1, 2}};
    std::vector<TAdam7Pass> passes;
    // For a 5 by 3 picture the third pass has (3 + 3) / 8 = 0 rows and is dropped, which leaves
    // six passes.
    for (const TAdam7Pass& pass : all)
        if (pass.Width > 0 && pass.Rows > 0) passes.push_back(pass);
    return passes;
}

int32_t TotalPassRows(int32_t height, bool interlaced) {
    const int32_t h = height;
    if (!interlaced) return h;
    // Sums the row counts of the seven passes from the height alone. For height 3 this is 2 + 1 +
    // 2, then 1 and 1 more, so 7.
    int32_t total = 2 * ((h + 7) / 8) + (h + 3) / 4 + (h + 1) / 2;
    if (h >= 5) total += (h + 3) / 8;
    if (h >= 3) total += (h + 1) / 4;
    if (h >= 2) total += h / 2;
    return total;
}

}  // namespace glimmo
