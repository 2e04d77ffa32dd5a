/*
 * Shows a save's progress only when the save runs long: Report stays silent until ProgressDelayMs
 * has passed since construction, then calls display().Show at most once every 50 ms. The display's
 * Show and Hide are process-wide and can be replaced, and `running` counts live objects for
 * Active. Report pumps non-input events so the window repaints during a save without taking
 * clicks.
 */
#include "document/SaveProgress.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <chrono>

namespace glimmo {
namespace {

constexpr int64_t PaintIntervalMs = 50;

TProgressDisplay& display() {
    static TProgressDisplay instance;
    return instance;
}

int running = 0;

int64_t steadyMilliseconds() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

}  // namespace

void SetProgressDisplay(TProgressDisplay newDisplay) {
    display() = std::move(newDisplay);
}

TSaveProgress::TSaveProgress(TClock clock)
    : clock_(clock ? std::move(clock) : TClock(steadyMilliseconds)), start_(clock_()) {
    ++running;
}

TSaveProgress::~TSaveProgress() {
    --running;
    if (shown_ && display().Hide) display().Hide();
}

bool TSaveProgress::Active() {
    return running > 0;
}

void TSaveProgress::Report(int percent) {
    const int64_t now = clock_();
    if (!shown_) {
        if (now - start_ < ProgressDelayMs) return;
        shown_ = true;
    } else if (now - lastPaint_ < PaintIntervalMs) {
        return;
    }
    lastPaint_ = now;
    if (display().Show) display().Show(percent);
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

TProgressEvent TSaveProgress::Handler() {
    // The lambda captures this, so a handler must not be called after its TSaveProgress is
    // destroyed.
    return [this](TGraphic*, TProgressStage, uint8_t percentDone, bool, const TRect&,
                  const std::string&) { Report(percentDone); };
}

}  // namespace glimmo
