// bench_frame: what a user of the frame feels on the display it runs on. The time from the
// whole-screen command (NoWait on) to the picture painted in its image window, in two
// parts: from the command to the grab (hiding the frame until the screen shows what lay
// below it) and from the grab to the picture shown; the first capture of the session and
// the median of the next five. And the program's resident memory at start, with six captures open
// and after closing them: six image windows, then six captures into one reused window.
// bench/frame_bench.sh runs it at 1920x1080 and 3840x2160.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTest>
#include <chrono>
#include <fstream>
#include <memory>

#include "app/Main.h"
#include "document/Disp.h"
#include "platform/QtGuiPlatform.h"
#include "platform/WindowSystem.h"
#include "settings/Data.h"

namespace glimmo {
namespace {

using Clock = std::chrono::steady_clock;

// The real window system, noting when the screen is read: the settle is over by then.
class TTimedScreen : public TWindowSystem {
  public:
    explicit TTimedScreen(std::unique_ptr<TWindowSystem> real) : real_(std::move(real)) {}
    Clock::time_point GrabbedAt;
    TRect ScreenRect() override { return real_->ScreenRect(); }
    TRect DesktopRect() override { return real_->DesktopRect(); }
    TWindowSystemFeatures Features() override { return real_->Features(); }
    std::unique_ptr<TBitmap> Grab(const TRect& area, bool withCursor) override {
        GrabbedAt = Clock::now();
        return real_->Grab(area, withCursor);
    }
    TWindowHandle DesktopWindow() override { return real_->DesktopWindow(); }
    TWindowHandle ForegroundWindow() override { return real_->ForegroundWindow(); }
    std::vector<TWindowHandle> TopLevelWindows() override { return real_->TopLevelWindows(); }
    std::vector<TWindowHandle> ChildWindows(TWindowHandle w) override {
        return real_->ChildWindows(w);
    }
    TWindowInfo WindowInfo(TWindowHandle w) override { return real_->WindowInfo(w); }
    TPoint PointerPosition() override { return real_->PointerPosition(); }
    TWindowHandle WindowFromPoint(TPoint p) override { return real_->WindowFromPoint(p); }
    std::optional<TCursorImage> CursorImage() override { return real_->CursorImage(); }
    std::unique_ptr<THideWatch> WatchHiding(TWindowHandle w) override {
        return real_->WatchHiding(w);
    }
    std::unique_ptr<TBitmap> GrabActiveWindow(bool withCursor) override {
        return real_->GrabActiveWindow(withCursor);
    }
    THandOverResult SaveClipboard(const std::function<unsigned long()>& served,
                                  int idleLimitMs) override {
        return real_->SaveClipboard(served, idleLimitMs);
    }

  private:
    std::unique_ptr<TWindowSystem> real_;
};

// Notes the paint of the watched image widget.
class TPaintWatch : public QObject {
  public:
    QObject* Watched = nullptr;
    bool Painted = false;
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint && watched == Watched) Painted = true;
        return false;
    }
};

TfrmMain* Frame = nullptr;
TTimedScreen* Screen = nullptr;
TPaintWatch* Watch = nullptr;
double StartMiB = 0;

double ResidentMiB() {
    std::ifstream statm("/proc/self/statm");
    double total = 0, resident = 0;
    statm >> total >> resident;
    return resident * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1 << 20);
}

void Idle(int milliseconds) {
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < milliseconds) QApplication::processEvents(QEventLoop::AllEvents, 5);
}

struct TCaptureTimes {
    double CommandToGrab = -1;  // milliseconds
    double GrabToShown = -1;    // negative when the picture was never painted
};

// One whole-screen capture, up to the end of the event round in which the new picture
// was painted.
TCaptureTimes CaptureToShown() {
    Watch->Painted = false;
    Watch->Watched = nullptr;
    const auto command = Clock::now();
    Frame->actFull->trigger();
    Watch->Watched = Frame->ActiveDisp()->imgDisp;
    Frame->ActiveDisp()->imgDisp->update();  // painted at the latest in the next round
    QElapsedTimer limit;
    limit.start();
    while (!Watch->Painted && limit.elapsed() < 10000)
        QApplication::processEvents(QEventLoop::AllEvents, 5);
    const auto shown = Clock::now();
    const auto ms = [](Clock::duration d) {
        return std::chrono::duration<double, std::milli>(d).count();
    };
    return {ms(Screen->GrabbedAt - command), Watch->Painted ? ms(shown - Screen->GrabbedAt) : -1};
}

void TimeOneCapture(benchmark::State& state) {
    for (auto _ : state) {
        const TCaptureTimes times = CaptureToShown();
        if (times.GrabToShown < 0) state.SkipWithError("the picture was never painted");
        state.SetIterationTime(times.GrabToShown / 1000);
        state.counters["command_to_grab_ms"] = times.CommandToGrab;
        state.PauseTiming();
        Idle(300);  // the frame is back in front before the next command
        state.ResumeTiming();
    }
}

void CloseAll() {
    for (TfrmDisp* disp : Frame->DispWindows()) {
        disp->SetTag(0);
        disp->close();
    }
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    Idle(500);
}

// Resident memory before, with the captures open, and after closing every image window.
void ReportMemory(benchmark::State& state, double before) {
    state.counters["before_MiB"] = before;
    state.counters["open_MiB"] = ResidentMiB();
    CloseAll();
    state.counters["closed_MiB"] = ResidentMiB();
}

void BM_FirstCapture(benchmark::State& state) {
    TimeOneCapture(state);
}

void BM_NextCaptures(benchmark::State& state) {
    TimeOneCapture(state);
}

// After the first capture and the next five: six image windows. Run in one process with
// the timings, so that the first capture is the session's first.
void BM_SixWindowsMemory(benchmark::State& state) {
    for (auto _ : state) {
        if (Frame->DispWindows().size() != 6) state.SkipWithError("not six image windows");
        ReportMemory(state, StartMiB);
    }
}

// bench/frame_bench.sh runs it in a process of its own, so that it starts from a fresh
// program.
void BM_OneReusedWindowMemory(benchmark::State& state) {
    for (auto _ : state) {
        const double before = ResidentMiB();
        Settings.NewWindow = false;
        for (int i = 0; i < 6; ++i) {
            CaptureToShown();
            Idle(300);
        }
        if (Frame->DispWindows().size() != 1) state.SkipWithError("not one image window");
        ReportMemory(state, before);
    }
}

}  // namespace
}  // namespace glimmo

using namespace glimmo;

// Repetitions are fixed: each scenario counts the windows the one before left open.
BENCHMARK(BM_FirstCapture)
    ->Iterations(1)
    ->Repetitions(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NextCaptures)
    ->Iterations(1)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SixWindowsMemory)->Iterations(1)->Repetitions(1);
BENCHMARK(BM_OneReusedWindowMemory)->Iterations(1)->Repetitions(1);

int main(int argc, char** argv) {
    QTemporaryDir config;
    qputenv("XDG_CONFIG_HOME", config.path().toLocal8Bit());
    QApplication application(argc, argv);
    glimmo::UseQtGuiPlatform();
    benchmark::Initialize(&argc, argv);
    WindowSystem();  // the session's, X11 or Wayland
    auto timed = std::make_unique<TTimedScreen>(SetWindowSystem(nullptr));
    Screen = timed.get();
    auto previous = SetWindowSystem(std::move(timed));
    TPaintWatch watch;
    Watch = &watch;
    application.installEventFilter(&watch);
    {
        TfrmMain frame;
        Frame = &frame;
        Settings.NoWait = true;
        Settings.NewWindow = true;
        Settings.MouseCapture = false;
        Settings.ShowHint = false;
        frame.show();
        if (!QTest::qWaitForWindowExposed(&frame)) return 1;
        Idle(1000);
        StartMiB = ResidentMiB();
        benchmark::RunSpecifiedBenchmarks();
        CloseAll();
    }
    application.removeEventFilter(&watch);
    SetWindowSystem(std::move(previous));
    benchmark::Shutdown();
    return 0;
}
