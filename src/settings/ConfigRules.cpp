#include "settings/ConfigRules.h"

#include <cmath>

namespace glimmo {

TConfigPage PageForFilter(int32_t filterIndex) {
    if (filterIndex >= 1 && filterIndex <= 4) return TConfigPage::Bmp;
    if (filterIndex == 5) return TConfigPage::Jpeg;
    return TConfigPage::Png;
}

int PresetForDpi(long double dpi) {
    for (int i = 0; i < 3; ++i)
        if (dpi == PresetDpi[i]) return i;
    return -1;
}

int32_t TruncatedValue(long double value) {
    // The fields hold at most five digits, so every value fits.
    return static_cast<int32_t>(std::trunc(value));
}

}  // namespace glimmo
