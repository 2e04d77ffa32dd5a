/*
 * Converts compositor layout rectangles to desktop pixels: each edge is scaled by the largest
 * output scale, and an output whose own scale equals it takes its exact device size instead of the
 * rounded one.
 */
#include "platform/DesktopLayout.h"

#include <cmath>

namespace glimmo {

TRect DesktopRect(const TLogicalRect& logical, double desktopScale) {
    const auto scaled = [desktopScale](long edge) {
        return static_cast<int>(std::lround(static_cast<double>(edge) * desktopScale));
    };
    // Right and bottom are summed as long, so a large origin plus size cannot overflow before
    // scaling.
    return {scaled(logical.X), scaled(logical.Y), scaled(long{logical.X} + logical.Width),
            scaled(long{logical.Y} + logical.Height)};
}

double DesktopScale(const std::vector<double>& scales) {
    double largest = 1;
    for (double scale : scales)
        if (std::isfinite(scale) && scale > largest) largest = scale;
    return largest;
}

double OutputScale(int deviceWidth, int layoutWidth) {
    if (deviceWidth <= 0 || layoutWidth <= 0) return 1;
    // Nearest 1/120: 640 over 427 is about 1.4988, times 120 about 179.86, rounded to 180, so 1.5.
    return std::round(double(deviceWidth) / layoutWidth * 120) / 120;
}

TRect OutputDesktopRect(const TLogicalRect& layout, int deviceWidth, int deviceHeight,
                        double desktopScale) {
    TRect rect = DesktopRect(layout, desktopScale);
    if (OutputScale(deviceWidth, layout.Width) == desktopScale && deviceHeight > 0) {
        rect.Right = rect.Left + deviceWidth;
        rect.Bottom = rect.Top + deviceHeight;
    }
    return rect;
}

}  // namespace glimmo
