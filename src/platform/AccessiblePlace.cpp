// Matching a program's report of its window with the window on the screen, at the scales
// toolkits use; a position that fits only roughly is no match.
#include "platform/AccessiblePlace.h"

#include <cstdlib>

namespace glimmo {
namespace {

constexpr int MaxScale = 4;

// Logical positions are screen positions divided and rounded either way.
bool SameAtScale(int reported, int screen, int scale) {
    return std::abs(reported * scale - screen) < scale;
}

}  // namespace

TPoint TAccessiblePlace::ToReported(TPoint screen) const {
    return {Reported.X + (screen.X - Screen.X) / Scale, Reported.Y + (screen.Y - Screen.Y) / Scale};
}

TRect TAccessiblePlace::ToScreen(const TRect& reported) const {
    return {Screen.X + (reported.Left - Reported.X) * Scale,
            Screen.Y + (reported.Top - Reported.Y) * Scale,
            Screen.X + (reported.Right - Reported.X) * Scale,
            Screen.Y + (reported.Bottom - Reported.Y) * Scale};
}

std::optional<TAccessiblePlace> PlaceOf(const TRect& reported,
                                        const std::vector<TRect>& candidates) {
    if (reported.Width() <= 0 || reported.Height() <= 0) return std::nullopt;
    const bool relative = reported.Left == 0 && reported.Top == 0;
    // A place that matches in position as well beats one that matches in size only.
    for (const bool byPosition : {true, false}) {
        if (!byPosition && !relative) break;
        for (int scale = 1; scale <= MaxScale; ++scale)
            for (const TRect& screen : candidates) {
                if (reported.Width() * scale != screen.Width() ||
                    reported.Height() * scale != screen.Height())
                    continue;
                if (byPosition && (!SameAtScale(reported.Left, screen.Left, scale) ||
                                   !SameAtScale(reported.Top, screen.Top, scale)))
                    continue;
                return TAccessiblePlace{
                    {reported.Left, reported.Top}, {screen.Left, screen.Top}, scale};
            }
    }
    return std::nullopt;
}

}  // namespace glimmo
