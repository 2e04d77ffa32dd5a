// bench_capture: what the pieces of a capture cost. GrabWindow on a warm connection and on
// a new one (its shared segment made first), the magnifier's redraw, and the pick's window
// list beside a program with thousands of child windows. The end-to-end
// figures, from the command to the picture shown, are bench_frame's.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTemporaryDir>
#include <functional>
#include <vector>

#include "capture/FullScreenWalk.h"
#include "capture/GrabWindow.h"
#include "capture/Zoom.h"
#include "platform/QtGuiPlatform.h"
#include "platform/XcbWindowSystem.h"
#include "support/PrivateXServer.h"
#include "support/XSupport.h"

namespace glimmo {
namespace {

// The window systems of the two screens; index 0 is the display the program runs on.
std::vector<std::unique_ptr<TWindowSystem>> Screens;
// New connections to the same two screens.
std::vector<std::function<std::unique_ptr<TWindowSystem>()>> MakeScreen;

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

// The first grab of a new connection: its shared segment is new, so the X server and this
// process both fault its pages in.
void BM_GrabWindowFirstGrab(benchmark::State& state) {
    const auto index = static_cast<size_t>(state.range(0));
    const TRect rect = Screens[index]->ScreenRect();
    for (auto _ : state) {
        state.PauseTiming();
        auto before = SetWindowSystem(MakeScreen[index]());
        state.ResumeTiming();
        auto bitmap = GrabWindow(false, false);
        state.PauseTiming();
        bitmap.reset();
        SetWindowSystem(std::move(before));
        state.ResumeTiming();
    }
    Pixels(state, rect);
}

// The window list the overlay builds after the freeze, while another program shows a
// window with Range(0) child windows; Range(1) is the pick of controls (children named).
void BM_WindowListManyChildren(benchmark::State& state) {
    const TTestWindows many(
        {"--children=" + QString::number(state.range(0)), "Many:808080:400x300+100+100"});
    for (auto _ : state)
        benchmark::DoNotOptimize(BuildWindowList(*Screens[0], state.range(1) != 0));
    state.SetLabel(std::to_string(state.range(0)) + " children" +
                   (state.range(1) != 0 ? ", controls" : ""));
}

void BM_MagnifierRedraw(benchmark::State& state) {
    const auto frozen = Screens[0]->Grab(Screens[0]->ScreenRect(), false);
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
BENCHMARK(BM_WindowListManyChildren)
    ->Args({3000, 0})
    ->Args({3000, 1})
    ->Args({10000, 0})
    ->Args({10000, 1})
    ->Iterations(3)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MagnifierRedraw)->UseRealTime()->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv) {
    QTemporaryDir config;
    qputenv("XDG_CONFIG_HOME", config.path().toLocal8Bit());
    QApplication application(argc, argv);
    glimmo::UseQtGuiPlatform();
    TPrivateXServer large("3840x2160x24", 170);
    MakeScreen.push_back([] { return std::make_unique<TXcbWindowSystem>(); });
    MakeScreen.push_back([&large] {
        return large.OnThisDisplay([] { return std::make_unique<TXcbWindowSystem>(); });
    });
    for (auto& make : MakeScreen) Screens.push_back(make());
    // The first grab of a connection is an outlier; the figures are about the steady state.
    for (auto& screen : Screens) screen->Grab(screen->ScreenRect(), false);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    Screens.clear();
    return 0;
}
