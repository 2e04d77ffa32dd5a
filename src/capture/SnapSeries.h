// The series of continuous capture: after the wait, Count whole-screen shots Interval
// milliseconds apart, each into an image window of its own. The frame and the machine are
// reached through small interfaces, so the series runs in tests without either.
#pragma once

#include <functional>
#include <memory>

#include "toolkit/Bitmap.h"

class QWidget;

namespace glimmo {

// The frame's part: the new-window command, then the shot put into the window it made
// active (the unsaved-capture flag goes to 1).
class TSnapTarget {
  public:
    virtual ~TSnapTarget() = default;
    virtual void PutShot(TBitmap shot) = 0;
};

// The machine's part; empty members take the real screen grab and a blocking sleep.
struct TSnapSteps {
    std::function<std::unique_ptr<TBitmap>()> Grab;
    std::function<void(int milliseconds)> Sleep;
};

// Waits Wait ms unless NoWait, then takes Count shots of the whole screen (with the cursor
// when MouseCapture), sleeping Interval ms after each, all read from Settings. Returns the
// number of shots taken. A failing step raises; the shots taken before it stay put.
int RunSnapSeries(TSnapTarget& target, const TSnapSteps& steps = {});

// Hides Window and returns once the window system shows it no more and what lay below has
// had time to repaint, so that a grab right after cannot contain it.
void HideAndSettle(QWidget& window);

}  // namespace glimmo
