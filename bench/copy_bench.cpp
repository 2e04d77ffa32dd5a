// bench_copy: the clipboard copy of a screenshot-like capture at 1920x1080 and 3840x2160.
// The copy command against the conversion alone; what writing image/png and image/bmp
// costs when a program asks, against a memcpy of the bitmap file's bytes; and the whole
// paste through the X server (xclip reading the data) beside QClipboard::setImage of the
// same picture, in the same run. Needs an X display.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QClipboard>
#include <QEventLoop>
#include <QImage>
#include <QMimeData>
#include <QProcess>
#include <QTemporaryDir>
#include <cstring>
#include <memory>
#include <optional>
#include <vector>

#include "dib/GmDIB.h"
#include "dib_pictures.h"
#include "document/ClipboardDIB.h"
#include "document/Disp.h"
#include "document/DispCopy.h"
#include "platform/QtGuiPlatform.h"
#include "png/GmPNG.h"

namespace glimmo {
namespace {

const int Sizes[][2] = {{1920, 1080}, {3840, 2160}};

struct TCaptureWindow {
    explicit TCaptureWindow(int index) {
        capture = bench::MakeScreenshot(Sizes[index][0], Sizes[index][1]);
        disp.AssignCapture(capture);
    }
    TBitmap capture;
    TfrmDisp disp;
};

// Made in main() and gone before the application object: they are widgets.
std::vector<std::unique_ptr<TCaptureWindow>> Windows;

TCaptureWindow& window(int64_t index) {
    return *Windows[static_cast<size_t>(index)];
}

void label(benchmark::State& state) {
    const int64_t index = state.range(0);
    state.SetLabel(std::to_string(Sizes[index][0]) + "x" + std::to_string(Sizes[index][1]) + " " +
                   std::to_string(state.range(1)) + " bit");
    state.counters["MP/s"] = benchmark::Counter(Sizes[index][0] * double(Sizes[index][1]) / 1e6,
                                                benchmark::Counter::kIsIterationInvariantRate);
}

// xclip reads one target while this process serves it; its output goes down a pipe.
// Nothing when xclip cannot be started.
std::optional<size_t> pasteWithXclip(const char* target) {
    QProcess xclip;
    QEventLoop loop;
    QObject::connect(&xclip, &QProcess::finished, &loop, &QEventLoop::quit);
    xclip.start("xclip", {"-selection", "clipboard", "-o", "-t", target});
    if (!xclip.waitForStarted()) return std::nullopt;
    loop.exec();
    return static_cast<size_t>(xclip.readAllStandardOutput().size());
}

// Pastes Target once per iteration; the size of the last paste.
size_t pasteEach(benchmark::State& state, const char* target) {
    size_t bytes = 0;
    for (auto _ : state) {
        const auto pasted = pasteWithXclip(target);
        if (!pasted) {
            state.SkipWithError("xclip cannot be started");
            break;
        }
        bytes = *pasted;
    }
    return bytes;
}

void BM_CopyCommand(benchmark::State& state) {
    TfrmDisp& disp = window(state.range(0)).disp;
    for (auto _ : state) disp.CopyToClipboard(static_cast<int>(state.range(1)));
    label(state);
}

void BM_ConversionAlone(benchmark::State& state) {
    const TBitmap& capture = window(state.range(0)).capture;
    for (auto _ : state)
        benchmark::DoNotOptimize(ConvertForClipboard(capture, static_cast<int>(state.range(1))));
    label(state);
}

// What the copy writes when a program asks, without the X transfer.
void BM_WriteFormat(benchmark::State& state, const char* format) {
    window(state.range(0)).disp.CopyToClipboard(static_cast<int>(state.range(1)));
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    size_t bytes = 0;
    for (auto _ : state) bytes = static_cast<size_t>(data->data(format).size());
    state.counters["MB"] = double(bytes) / 1e6;
    label(state);
}

// The floor for image/bmp: its bytes copied into a new array of the same size.
void BM_MemcpyOfBitmapFile(benchmark::State& state) {
    window(state.range(0)).disp.CopyToClipboard(static_cast<int>(state.range(1)));
    const QByteArray file = QGuiApplication::clipboard()->mimeData()->data("image/bmp");
    for (auto _ : state) {
        QByteArray copy(file.size(), Qt::Uninitialized);
        std::memcpy(copy.data(), file.constData(), static_cast<size_t>(file.size()));
        benchmark::DoNotOptimize(copy.data());
    }
    state.counters["MB"] = double(file.size()) / 1e6;
    label(state);
}

void BM_PasteOurs(benchmark::State& state, const char* format) {
    window(state.range(0)).disp.CopyToClipboard(static_cast<int>(state.range(1)));
    state.counters["MB"] = double(pasteEach(state, format)) / 1e6;
    label(state);
}

// What a Qt program would do: the capture as a QImage, encoded by Qt when asked.
void BM_PasteQtSetImage(benchmark::State& state, const char* format) {
    const TBitmap& capture = window(state.range(0)).capture;
    const QImage image(capture.ScanLine(0), capture.Width(), capture.Height(),
                       static_cast<qsizetype>(capture.ScanLine(1) - capture.ScanLine(0)),
                       QImage::Format_RGB32);
    QGuiApplication::clipboard()->setImage(image);
    state.counters["MB"] = double(pasteEach(state, format)) / 1e6;
    label(state);
}

// Starting xclip and reading the list of targets: the fixed part of every paste above.
void BM_PasteTargetsOnly(benchmark::State& state) {
    window(0).disp.CopyToClipboard(24);
    pasteEach(state, "TARGETS");
}

void depths(benchmark::internal::Benchmark* b) {
    for (int index : {0, 1})
        for (int depth : {1, 4, 8, 24}) b->Args({index, depth});
    b->UseRealTime()->Unit(benchmark::kMillisecond);
}

void fullColour(benchmark::internal::Benchmark* b) {
    b->Args({0, 24})->Args({1, 24})->UseRealTime()->Unit(benchmark::kMillisecond);
}

BENCHMARK(BM_CopyCommand)->Apply(depths);
BENCHMARK(BM_ConversionAlone)->Apply(depths);
BENCHMARK_CAPTURE(BM_WriteFormat, png, "image/png")->Apply(depths);
BENCHMARK_CAPTURE(BM_WriteFormat, bmp, "image/bmp")->Apply(depths);
BENCHMARK(BM_MemcpyOfBitmapFile)->Apply(depths);
BENCHMARK_CAPTURE(BM_PasteOurs, png, "image/png")->Apply(depths);
BENCHMARK_CAPTURE(BM_PasteOurs, bmp, "image/bmp")->Apply(depths);
BENCHMARK_CAPTURE(BM_PasteQtSetImage, png, "image/png")->Apply(fullColour);
BENCHMARK_CAPTURE(BM_PasteQtSetImage, bmp, "image/bmp")->Apply(fullColour);
BENCHMARK(BM_PasteTargetsOnly)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace glimmo

int main(int argc, char** argv) {
    QTemporaryDir config;
    qputenv("XDG_CONFIG_HOME", config.path().toLocal8Bit());
    glimmo::RegisterGmDIB();
    glimmo::RegisterGmPNG();
    QApplication application(argc, argv);
    glimmo::UseQtGuiPlatform();
    for (int index : {0, 1})
        glimmo::Windows.push_back(std::make_unique<glimmo::TCaptureWindow>(index));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    QGuiApplication::clipboard()->clear();
    glimmo::Windows.clear();
    return 0;
}
