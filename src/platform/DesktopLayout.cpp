#include "platform/DesktopLayout.h"

#include <cmath>

namespace glimmo {

TRect DesktopRect(const TLogicalRect& logical, double desktopScale) {
    const auto scaled = [desktopScale](long edge) {
        return static_cast<int>(std::lround(static_cast<double>(edge) * desktopScale));
    };
    return {scaled(logical.X), scaled(logical.Y), scaled(long{logical.X} + logical.Width),
            scaled(long{logical.Y} + logical.Height)};
}

double DesktopScale(const std::vector<double>& scales) {
    double largest = 1;
    for (double scale : scales)
        if (std::isfinite(scale) && scale > largest) largest = scale;
    return largest;
}

}  // namespace glimmo
