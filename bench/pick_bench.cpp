// bench_pick: how long the control pick takes from a pointer move to the new rectangle and
// hint, median and 95th percentile of single moves. The pointer goes back and forth
// between a button nested eight levels deep in a GTK 3 window and the box around it (the
// hint changes on every move, each one asked of the program over the accessibility bus),
// or between an X child window and its parent, where the X-only walk answers alone.
#include <benchmark/benchmark.h>
#include <signal.h>

#include <QApplication>
#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

#include "capture/FullScreen.h"
#include "capture/GrabWindow.h"
#include "platform/QtGuiPlatform.h"
#include "support/DrawnControls.h"
#include "support/XSupport.h"

namespace glimmo {
namespace {

// The two points of each case: the deep GTK button and its box, an X child and its parent.
TPoint Points[2][2];
pid_t GtkProgram = 0;

TRect Framed(const TfrmScreen& overlay) {
    const TScreenSelector& selector = overlay.Selector();
    return {selector.TopLeft().X, selector.TopLeft().Y, selector.BottomRight().X,
            selector.BottomRight().Y};
}

// Single moves, timed one by one: their median and 95th percentile, in milliseconds.
void Percentiles(benchmark::State& state, std::vector<double> ms) {
    if (ms.empty()) return;
    std::sort(ms.begin(), ms.end());
    state.counters["p50_ms"] = ms[ms.size() / 2];
    state.counters["p95_ms"] = ms[std::min(ms.size() - 1, ms.size() * 95 / 100)];
}

// Range(0): 0 the X-only walk, 1 the deep GTK control.
void BM_HintUpdate(benchmark::State& state) {
    const auto& points = Points[state.range(0) == 0 ? 1 : 0];
    TfrmScreen overlay({TOverlayMode::Control, false, false});
    overlay.imgScreenMouseMove(points[1]);  // the overlay has found the window once
    std::vector<double> ms;
    TRect last = Framed(overlay);
    int turn = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        overlay.imgScreenMouseMove(points[turn]);
        const auto end = std::chrono::steady_clock::now();
        const double spent = std::chrono::duration<double, std::milli>(end - start).count();
        state.SetIterationTime(spent / 1000);
        ms.push_back(spent);
        if (Framed(overlay) == last) state.SkipWithError("the frame did not move");
        last = Framed(overlay);
        turn = 1 - turn;
    }
    Percentiles(state, std::move(ms));
    state.SetLabel(state.range(0) == 0 ? "X-only walk" : "deep GTK control");
}

// The first move of a new overlay over the deep control: it connects to the bus and finds
// the program's window before the hit test. Range(0) 1: the program is stopped, and the
// move waits for the time limit once before the window walk's answer stands.
void BM_FirstHintUpdate(benchmark::State& state) {
    const bool stopped = state.range(0) != 0;
    if (stopped) ::kill(GtkProgram, SIGSTOP);
    std::vector<double> ms;
    for (auto _ : state) {
        state.PauseTiming();
        auto overlay = std::make_unique<TfrmScreen>(TOverlayOptions{TOverlayMode::Control});
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        overlay->imgScreenMouseMove(Points[0][0]);
        const auto end = std::chrono::steady_clock::now();
        ms.push_back(std::chrono::duration<double, std::milli>(end - start).count());
        state.SetIterationTime(ms.back() / 1000);
        state.PauseTiming();
        overlay.reset();
        state.ResumeTiming();
    }
    if (stopped) ::kill(GtkProgram, SIGCONT);
    Percentiles(state, std::move(ms));
    state.SetLabel(stopped ? "program stopped" : "program answering");
}

}  // namespace
}  // namespace glimmo

using namespace glimmo;

BENCHMARK(BM_HintUpdate)
    ->Arg(0)
    ->Arg(1)
    ->Iterations(400)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FirstHintUpdate)
    ->Arg(0)
    ->Arg(1)
    ->Iterations(30)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    QTemporaryDir config;
    qputenv("XDG_CONFIG_HOME", config.path().toLocal8Bit());
    QApplication application(argc, argv);
    glimmo::UseQtGuiPlatform();
    const TPrivateSessionBus bus;
    if (!bus.StartAccessibilityBus()) return 1;
    const auto gtk = GtkButtons("Bench buttons");
    GtkProgram = gtk->Pid();
    const TTestWindows plain({"X only:ff0000:300x200+900+200:00ff00:100x80+20+30"});
    const auto screen = GrabWindow(false, false);
    const std::vector<TRect> drawn =
        Outlines(*screen, {300, 200, 900, 600}, OutlineColor);  // Plain, Deep, the entry
    if (drawn.size() != 3) {
        std::fprintf(stderr, "bench_pick: the GTK window's buttons were not found\n");
        return 1;
    }
    const TRect deep = drawn[1];
    Points[0][0] = {deep.Left + 3, deep.Top + 3};
    Points[0][1] = {deep.Left - 2, deep.Top + 3};  // the innermost box around it
    const TRect client = plain.ClientRect(plain.Find("X only"));
    Points[1][0] = {client.Left + 25, client.Top + 35};
    Points[1][1] = {client.Left + 200, client.Top + 150};
    // The program joins the bus a moment after its window shows.
    for (int tries = 0; tries < 100; ++tries) {
        TfrmScreen overlay({TOverlayMode::Control, false, false});
        overlay.imgScreenMouseMove(Points[0][0]);
        if (Framed(overlay) == deep) break;
        Settle(100);
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
