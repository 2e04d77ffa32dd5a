#include "capture/SnapSeries.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QWidget>
#include <chrono>
#include <thread>
#include <utility>

#include "capture/GrabWindow.h"
#include "capture/InputBlock.h"
#include "platform/WindowSystem.h"
#include "settings/Data.h"
#include "toolkit/Exceptions.h"

namespace glimmo {

namespace {

void blockingSleep(int milliseconds) {
    if (milliseconds > 0) std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

std::unique_ptr<TBitmap> grabScreen() {
    std::unique_ptr<TBitmap> shot = GrabWindow(false, CursorWanted(Settings.MouseCapture));
    if (!shot) throw EOutOfResources("GrabWindow: The screen could not be read");
    return shot;
}

// The window manager unmaps a hidden window's frame and the screen is painted without it
// within milliseconds; a window system that never tells is not waited for longer.
constexpr int HideLimitMs = 2000;

void processEventsFor(int milliseconds, const std::function<bool()>& until = {}) {
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < milliseconds && !(until && until())) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

}  // namespace

int RunSnapSeries(TSnapTarget& target, const TSnapSteps& steps) {
    const auto sleep = steps.Sleep ? steps.Sleep : blockingSleep;
    const auto grab = steps.Grab ? steps.Grab : grabScreen;
    if (!Settings.NoWait) sleep(Settings.Wait);
    int taken = 0;
    for (; taken < Settings.Count; ++taken) {
        const std::unique_ptr<TBitmap> shot = grab();
        target.PutShot(std::move(*shot));
        sleep(Settings.Interval);
    }
    return taken;
}

void HideAndSettle(QWidget& window) {
    const TInputBlock noCommands(&window);  // the repaints are wanted, the clicks are not
    const std::unique_ptr<THideWatch> watch =
        WindowSystem().WatchHiding(static_cast<TWindowHandle>(window.winId()));
    window.hide();
    processEventsFor(HideLimitMs, [&watch] { return watch->Gone(); });
}

}  // namespace glimmo
