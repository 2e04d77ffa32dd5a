// Matching a program's report of its window with the window on the screen, at the scales
// toolkits use; logical sizes and positions are screen ones divided and rounded either way.
#include "platform/AccessiblePlace.h"

#include <array>
#include <cstdlib>

namespace glimmo {
namespace {

constexpr int MaxScale = 4;

bool SameAtScale(int reported, int screen, int scale) {
    return std::abs(reported * scale - screen) < scale;
}

int FloorDivide(int value, int by) {
    return value >= 0 ? value / by : -((-value + by - 1) / by);
}

}  // namespace

TPoint TAccessiblePlace::ToReported(TPoint screen) const {
    return {Reported.X + FloorDivide(screen.X - Screen.X, Scale),
            Reported.Y + FloorDivide(screen.Y - Screen.Y, Scale)};
}

TRect TAccessiblePlace::ToScreen(const TRect& reported) const {
    return {Screen.X + (reported.Left - Reported.X) * Scale,
            Screen.Y + (reported.Top - Reported.Y) * Scale,
            Screen.X + (reported.Right - Reported.X) * Scale,
            Screen.Y + (reported.Bottom - Reported.Y) * Scale};
}

std::optional<TAccessiblePlace> PlaceOf(const TRect& reported, const TWindowPlaces& window) {
    if (reported.Width() <= 0 || reported.Height() <= 0) return std::nullopt;
    const bool relative = reported.Left == 0 && reported.Top == 0;
    const std::array<const TRect*, 3> candidates{&window.Client, &window.Frame, &window.Shown};
    // A place that matches in position as well beats one that matches in size only.
    for (const bool byPosition : {true, false}) {
        if (!byPosition && !relative) break;
        for (int scale = 1; scale <= MaxScale; ++scale)
            for (const TRect* screen : candidates) {
                if (!SameAtScale(reported.Width(), screen->Width(), scale) ||
                    !SameAtScale(reported.Height(), screen->Height(), scale))
                    continue;
                if (byPosition && (!SameAtScale(reported.Left, screen->Left, scale) ||
                                   !SameAtScale(reported.Top, screen->Top, scale)))
                    continue;
                const TPoint corner{screen->Left, screen->Top};
                if (scale == 1 || !byPosition || screen == &window.Client)
                    return TAccessiblePlace{{reported.Left, reported.Top}, corner, scale};
                const TPoint client{window.Client.Left, window.Client.Top};
                return TAccessiblePlace{
                    {FloorDivide(client.X, scale), FloorDivide(client.Y, scale)}, client, scale};
            }
    }
    return std::nullopt;
}

}  // namespace glimmo
