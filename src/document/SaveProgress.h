// Progress of a long save. The frame installs a display (a bar in its status bar); a save
// reports through one TSaveProgress, which shows the display only once the save has run
// for half a second and hides it again when the save ends, however it ends.
#pragma once

#include <cstdint>
#include <functional>

#include "toolkit/Graphic.h"

namespace glimmo {

struct TProgressDisplay {
    std::function<void(int percent)> Show;  // shows or updates the bar
    std::function<void()> Hide;
};
// An empty display shows nothing.
void SetProgressDisplay(TProgressDisplay display);

inline constexpr int64_t ProgressDelayMs = 500;

class TSaveProgress {
  public:
    // Milliseconds of a steady clock; tests pass their own.
    using TClock = std::function<int64_t()>;
    explicit TSaveProgress(TClock clock = {});
    ~TSaveProgress();
    TSaveProgress(const TSaveProgress&) = delete;
    TSaveProgress& operator=(const TSaveProgress&) = delete;

    // One report of a stage's share done. Once shown, the bar is repainted by processing
    // the pending events other than user input: no command can start during a save.
    void Report(int percent);
    // Report as a graphic's OnProgress handler.
    TProgressEvent Handler();

    // Whether a save is running now.
    static bool Active();

  private:
    TClock clock_;
    int64_t start_;
    int64_t lastPaint_ = 0;
    bool shown_ = false;
};

}  // namespace glimmo
