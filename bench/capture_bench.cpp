// bench_capture: what a capture costs. GrabWindow against the raw transfers it is built on
// and one plain pass over the pixels; the magnifier's redraw; and the delay from a capture
// command to the moment the screen is read, with NoWait on.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTemporaryDir>
#include <QThread>
#include <chrono>
#include <cstring>
#include <functional>
#include <vector>

#include "PrivateXServer.h"
#include "app/Main.h"
#include "capture/GrabWindow.h"
#include "capture/Zoom.h"
#include "document/Disp.h"
#include "platform/XcbWindowSystem.h"
#include "settings/Data.h"
#include "toolkit/PageCache.h"

namespace glimmo {
namespace {

using Clock = std::chrono::steady_clock;

// The window systems of the two screens; index 0 is the display the program runs on.
std::vector<std::unique_ptr<TWindowSystem>> Screens;
// New connections to the same two screens.
std::vector<std::function<std::unique_ptr<TWindowSystem>()>> MakeScreen;

TXcbWindowSystem& Screen(int index) {
    return static_cast<TXcbWindowSystem&>(*Screens[index]);
}

void Pixels(benchmark::State& state, const TRect& rect) {
    state.counters["MP/s"] = benchmark::Counter(rect.Width() * double(rect.Height()) / 1e6,
                                                benchmark::Counter::kIsIterationInvariantRate);
    state.SetLabel(std::to_string(rect.Width()) + "x" + std::to_string(rect.Height()));
}

void BM_GrabWindow(benchmark::State& state) {
    TWindowSystem* screen = Screens[state.range(0)].get();
    const TRect rect = screen->ScreenRect();
    auto other = SetWindowSystem(std::move(Screens[state.range(0)]));
    for (auto _ : state) benchmark::DoNotOptimize(GrabWindow(false, false));
    Screens[state.range(0)] = SetWindowSystem(std::move(other));
    Pixels(state, rect);
}

// The first grab of a new connection: its shared block is new, so the X server and this
// process both fault its pages in. This is also what a grab costs once the pool has no
// block to give (more captures held than it lends out).
void BM_GrabWindowFirstGrab(benchmark::State& state) {
    const auto index = static_cast<size_t>(state.range(0));
    const TRect rect = Screens[index]->ScreenRect();
    for (auto _ : state) {
        state.PauseTiming();
        auto before = SetWindowSystem(MakeScreen[index]());
        TPageCache::Instance().Clear();
        state.ResumeTiming();
        auto bitmap = GrabWindow(false, false);
        state.PauseTiming();
        bitmap.reset();
        SetWindowSystem(std::move(before));
        state.ResumeTiming();
    }
    Pixels(state, rect);
}

void BM_RawShmGetImage(benchmark::State& state) {
    auto& screen = Screen(static_cast<int>(state.range(0)));
    for (auto _ : state)
        if (!screen.GrabRawShm(screen.ScreenRect())) state.SkipWithError("no MIT-SHM");
    Pixels(state, screen.ScreenRect());
}

void BM_RawGetImage(benchmark::State& state) {
    auto& screen = Screen(static_cast<int>(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(screen.GrabRawGetImage(screen.ScreenRect()));
    Pixels(state, screen.ScreenRect());
}

// The baseline for the copy out of the shared block: one memcpy of the screen's bytes.
void BM_OnePassOverThePixels(benchmark::State& state) {
    const TRect rect = Screens[state.range(0)]->ScreenRect();
    const size_t bytes = size_t(rect.Width()) * rect.Height() * 4;
    std::vector<uint8_t> from(bytes, 1), to(bytes);
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), bytes);
        benchmark::ClobberMemory();
    }
    Pixels(state, rect);
}

// What a new bitmap adds to that pass: its memory (from the page cache after the first
// iteration), zero-filled, then the copy.
void BM_NewBitmapAndOnePass(benchmark::State& state) {
    const TRect rect = Screens[state.range(0)]->ScreenRect();
    std::vector<uint8_t> from(size_t(rect.Width()) * rect.Height() * 4, 1);
    for (auto _ : state) {
        TBitmap bitmap(rect.Width(), rect.Height(), pf32bit);
        std::memcpy(bitmap.Bits(), from.data(), from.size());
        benchmark::DoNotOptimize(bitmap.Bits());
    }
    Pixels(state, rect);
}

void BM_MagnifierRedraw(benchmark::State& state) {
    const auto frozen = Screens[0]->Grab(Screens[0]->ScreenRect());
    QWidget overlay;
    overlay.resize(1000, 600);
    TfrmZoom zoom(&overlay, *frozen);
    overlay.show();
    int x = 0;
    for (auto _ : state) {
        zoom.ZoomAt({x, 300});
        zoom.repaint();  // compose and put on the screen, as a pointer move does
        x = (x + 7) % frozen->Width();
    }
}

// A window system that notes when the screen is read.
class TTimedScreen : public TWindowSystem {
  public:
    explicit TTimedScreen(TWindowSystem& real) : real_(real) {}
    Clock::time_point GrabbedAt;
    TRect ScreenRect() override { return real_.ScreenRect(); }
    std::unique_ptr<TBitmap> Grab(const TRect& area) override {
        GrabbedAt = Clock::now();
        return real_.Grab(area);
    }
    TWindowHandle DesktopWindow() override { return real_.DesktopWindow(); }
    TWindowHandle ForegroundWindow() override { return real_.ForegroundWindow(); }
    std::vector<TWindowHandle> TopLevelWindows() override { return real_.TopLevelWindows(); }
    std::vector<TWindowHandle> ChildWindows(TWindowHandle w) override {
        return real_.ChildWindows(w);
    }
    TWindowInfo WindowInfo(TWindowHandle w) override { return real_.WindowInfo(w); }
    TPoint PointerPosition() override { return real_.PointerPosition(); }
    TWindowHandle WindowFromPoint(TPoint p) override { return real_.WindowFromPoint(p); }
    std::optional<TCursorImage> CursorImage() override { return real_.CursorImage(); }

  private:
    TWindowSystem& real_;
};

void BM_CommandToGrab(benchmark::State& state) {
    auto real = std::move(Screens[0]);
    auto timed = std::make_unique<TTimedScreen>(*real);
    TTimedScreen* clock = timed.get();
    auto previous = SetWindowSystem(std::move(timed));
    TfrmMain frame;
    Settings.NoWait = true;
    Settings.NewWindow = false;
    Settings.MouseCapture = false;
    frame.show();
    for (auto _ : state) {
        QThread::msleep(300);
        QCoreApplication::processEvents();
        const auto start = Clock::now();
        frame.actFull->trigger();
        state.SetIterationTime(std::chrono::duration<double>(clock->GrabbedAt - start).count());
    }
    for (TfrmDisp* disp : frame.DispWindows()) disp->SetTag(0);
    SetWindowSystem(std::move(previous));
    Screens[0] = std::move(real);
}

}  // namespace
}  // namespace glimmo

using namespace glimmo;

BENCHMARK(BM_GrabWindow)->Arg(0)->Arg(1)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GrabWindowFirstGrab)
    ->Arg(0)
    ->Arg(1)
    ->Iterations(10)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RawShmGetImage)->Arg(0)->Arg(1)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RawGetImage)->Arg(0)->Arg(1)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OnePassOverThePixels)->Arg(0)->Arg(1)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NewBitmapAndOnePass)->Arg(0)->Arg(1)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MagnifierRedraw)->UseRealTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CommandToGrab)->UseManualTime()->Iterations(10)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    QTemporaryDir config;
    qputenv("XDG_CONFIG_HOME", config.path().toLocal8Bit());
    QApplication application(argc, argv);
    TPrivateXServer large("3840x2160x24", 170);
    MakeScreen.push_back([] { return std::make_unique<TXcbWindowSystem>(); });
    MakeScreen.push_back([&large] {
        return large.OnThisDisplay([] { return std::make_unique<TXcbWindowSystem>(); });
    });
    for (auto& make : MakeScreen) Screens.push_back(make());
    // The first grab of a connection is an outlier; the figures are about the steady state.
    for (auto& screen : Screens) screen->Grab(screen->ScreenRect());
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    Screens.clear();
    return 0;
}
