/*
 * Implements the widget-free rules: a save type's encoder picks the page, PresetForDpi finds the
 * matching preset button, and TruncatedValue cuts toward zero.
 */
#include "settings/ConfigRules.h"

#include <cmath>

namespace glimmo {

TConfigPage PageForFileType(std::optional<TSaveFileType> type) {
    if (!type) return TConfigPage::Png;
    switch (SaveFileTypeInfo(*type).Encoder) {
        case TSaveEncoder::Bitmap:
            return TConfigPage::Bmp;
        case TSaveEncoder::Jpeg:
            return TConfigPage::Jpeg;
        case TSaveEncoder::Png:
            break;
    }
    return TConfigPage::Png;
}

int PresetForDpi(long double dpi) {
    // The comparison is exact, so 96.5 matches no preset and gives -1.
    for (int i = 0; i < 3; ++i)
        if (dpi == PresetDpi[i]) return i;
    return -1;
}

int32_t TruncatedValue(long double value) {
    // The fields hold at most five digits, so every value fits.
    return static_cast<int32_t>(std::trunc(value));
}

}  // namespace glimmo
