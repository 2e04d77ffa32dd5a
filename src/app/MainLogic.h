// The frame's rules that need no window: where the frame goes at start, which image window
// the new-window command reuses, the texts of the window list, and the tiling geometry.
#pragma once

#include <QList>
#include <QRect>
#include <QStringList>
#include <optional>

#include "settings/Data.h"

namespace glimmo {

struct TPlacement {
    std::optional<QRect> bounds;  // left, top, width, height; none keeps the designed ones
    Qt::WindowState state = Qt::WindowNoState;
};

// The designed bounds of the frame, in force when no placement is stored.
inline constexpr QRect DesignedFrameBounds{249, 82, 760, 532};

// Nothing is applied when any of the four bounds is -1. The bounds are the normal
// (restored) ones, also for a maximized frame, fitted into the work area: a stored placement
// far outside the screen or larger than it (a settings file edited by hand) would ask the
// window system for a window nobody can see, or for gigabytes of window buffer.
TPlacement PlacementFromSettings(const TSettings& settings, const QRect& workArea);
TWindowState WindowStateOf(Qt::WindowStates states);

// The window to reuse: going from the last in child order to the first, the first whose
// unsaved-capture flag is 0; -1 when every window holds a capture (or there is none).
int FindReusableWindow(const QList<int>& tagsInChildOrder);

// "1:無題3": the position from 1, a colon and the caption, with no accelerator added.
QStringList WindowMenuCaptions(const QStringList& captionsInChildOrder);

// Tiling: one above the other (Qt::Vertical stacking) or side by side (Qt::Horizontal).
QList<QRect> TileRects(const QRect& area, int count, Qt::Orientation direction);

// One capture at a time: a capture command that arrives while another capture or a
// continuous capture runs (say, from the second click of a double click) gets no turn.
class TCaptureTurn {
  public:
    TCaptureTurn() : granted_(!running_) {
        if (granted_) running_ = true;
    }
    ~TCaptureTurn() {
        if (granted_) running_ = false;
    }
    TCaptureTurn(const TCaptureTurn&) = delete;
    TCaptureTurn& operator=(const TCaptureTurn&) = delete;
    explicit operator bool() const { return granted_; }

  private:
    static inline bool running_ = false;
    bool granted_;
};

// Cascading: each window one step further right and down, all of the same size, chosen
// so that the last one still ends inside the area (but never below half of it).
QList<QRect> CascadeRects(const QRect& area, int count, int step);

}  // namespace glimmo
