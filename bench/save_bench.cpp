// bench_save: the save pipeline (WriteCapture) for each of the seven file types on
// screenshot-like captures, beside the parts it is made of and beside other writers on the
// same pixels: the PNG object's encode alone, libjpeg-turbo driven directly, and Qt's BMP,
// JPEG and PNG writers. Output goes to a stream that only counts the bytes.
// `bench_save --peak-memory=<type>` saves one 3840x2160 capture as that file type to
// /dev/null and prints how far the resident size rose above the capture.
#include <benchmark/benchmark.h>
#include <jpeglib.h>

#include <QBuffer>
#include <QCoreApplication>
#include <QImage>
#include <QImageWriter>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <string>

#include "dib/GmDIB.h"
#include "dib_pictures.h"
#include "document/SaveFormats.h"
#include "peak_memory.h"
#include "png/GmPNG.h"

namespace glimmo::bench {
namespace {

class CountingStream : public TStream {
  public:
    int64_t Read(void*, int64_t) override { return 0; }
    int64_t Write(const void*, int64_t count) override {
        size_ += count;
        return count;
    }
    int64_t Seek(int64_t, TSeekOrigin) override { return size_; }
    int64_t Size() override { return size_; }

  private:
    int64_t size_ = 0;
};

const TBitmap& capture(int width, int height) {
    static std::map<std::pair<int, int>, std::unique_ptr<TBitmap>> cache;
    auto& slot = cache[{width, height}];
    if (!slot) slot = std::make_unique<TBitmap>(MakeScreenshot(width, height));
    return *slot;
}

// The defaults a user starts with, but baseline JPEG and PNG without interlacing, as Qt's
// writers and the plain libjpeg reference write them; the other modes are run by name.
TSettings benchSettings(bool interlace = false, bool progressive = false) {
    TSettings settings = DefaultSettings();
    settings.Interlace = interlace;
    settings.Progress = progressive;
    return settings;
}

void report(benchmark::State& state, const TBitmap& picture, int64_t bytes) {
    const double pixels = double(picture.Width()) * picture.Height();
    state.counters["MP/s"] =
        benchmark::Counter(pixels / 1e6, benchmark::Counter::kIsIterationInvariantRate);
    state.counters["size"] = double(bytes);
    state.counters["bytes/px"] = double(bytes) / pixels;
}

void saveBench(benchmark::State& state, int width, int height, TSaveFileType type,
               TSettings settings) {
    const TBitmap& picture = capture(width, height);
    int64_t bytes = 0;
    for (auto _ : state) {
        CountingStream out;
        WriteCapture(picture, type, settings, "", out);
        bytes = out.Size();
    }
    report(state, picture, bytes);
}

// The PNG object prepared as the pipeline prepares it; only its encode is timed. The
// full-colour type encodes the capture's own rows.
void pngEncodeAloneBench(benchmark::State& state, int width, int height, TSaveFileType type) {
    const TBitmap& picture = capture(width, height);
    const bool palette = type == TSaveFileType::Color256Png;
    TGmPNG png;
    if (palette) {
        TGmDIB dib;
        dib.AssignConverted(picture, dib8Bit);
        png.Assign(&dib);
    }
    png.PhysUnit = 2;
    png.PhysX = png.PhysY = 72;
    png.CompressionLevel = -1;
    int64_t bytes = 0;
    for (auto _ : state) {
        CountingStream out;
        if (palette)
            png.SaveToStream(out);
        else
            png.SavePictureToStream(picture, out);
        bytes = out.Size();
    }
    report(state, picture, bytes);
}

// The conversion the PNG and bitmap branches start with, alone.
void convertBench(benchmark::State& state, int width, int height, int format) {
    const TBitmap& picture = capture(width, height);
    for (auto _ : state) {
        TGmDIB dib;
        dib.AssignConverted(picture, format);
        benchmark::DoNotOptimize(dib.Width());
    }
    report(state, picture, 0);
}

// libjpeg-turbo on the capture's rows with the pipeline's parameters, into a buffer that
// is emptied when full: the least any JPEG save can cost.
void libjpegBench(benchmark::State& state, int width, int height, bool progressive) {
    const TBitmap& picture = capture(width, height);
    static JOCTET buffer[64 * 1024];
    static int64_t written = 0;
    int64_t bytes = 0;
    for (auto _ : state) {
        jpeg_compress_struct cinfo{};
        jpeg_error_mgr errors{};
        jpeg_destination_mgr destination{};
        cinfo.err = jpeg_std_error(&errors);
        jpeg_create_compress(&cinfo);
        written = 0;
        destination.init_destination = [](j_compress_ptr c) {
            c->dest->next_output_byte = buffer;
            c->dest->free_in_buffer = sizeof buffer;
        };
        destination.empty_output_buffer = [](j_compress_ptr c) -> boolean {
            written += sizeof buffer;
            c->dest->next_output_byte = buffer;
            c->dest->free_in_buffer = sizeof buffer;
            return TRUE;
        };
        destination.term_destination = [](j_compress_ptr c) {
            written += int64_t(sizeof buffer - c->dest->free_in_buffer);
        };
        cinfo.dest = &destination;
        cinfo.image_width = static_cast<JDIMENSION>(width);
        cinfo.image_height = static_cast<JDIMENSION>(height);
        cinfo.input_components = 4;
        cinfo.in_color_space = JCS_EXT_BGRX;
        jpeg_set_defaults(&cinfo);
        jpeg_set_quality(&cinfo, 80, TRUE);
        if (progressive) jpeg_simple_progression(&cinfo);
        jpeg_start_compress(&cinfo, TRUE);
        while (cinfo.next_scanline < cinfo.image_height) {
            JSAMPROW row = const_cast<JSAMPROW>(picture.ScanLine(int(cinfo.next_scanline)));
            jpeg_write_scanlines(&cinfo, &row, 1);
        }
        jpeg_finish_compress(&cinfo);
        jpeg_destroy_compress(&cinfo);
        bytes = written;
    }
    report(state, picture, bytes);
}

// Qt's writer over the capture's own rows (no copy), at the pipeline's default settings.
void qtBench(benchmark::State& state, int width, int height, const char* format) {
    const TBitmap& picture = capture(width, height);
    const QImage image(picture.Bits(), width, height, picture.BytesPerLine(), QImage::Format_RGB32);
    int64_t bytes = 0;
    for (auto _ : state) {
        QBuffer out;
        out.open(QIODevice::WriteOnly);
        QImageWriter writer(&out, format);
        if (std::strcmp(format, "jpeg") == 0) writer.setQuality(80);
        writer.write(image);
        bytes = out.size();
    }
    report(state, picture, bytes);
}

const char* typeName(TSaveFileType type) {
    static const char* const names[] = {"",      "bmp1", "bmp4", "bmp8",
                                        "bmp24", "jpeg", "png8", "png24"};
    return names[SaveFileTypeNumber(type)];
}

void registerAll() {
    const std::pair<int, int> sizes[] = {{1920, 1080}, {3840, 2160}};
    for (const auto& [w, h] : sizes) {
        const std::string size = std::to_string(w) + "x" + std::to_string(h) + "/";
        auto add = [](const std::string& name, auto&&... args) {
            benchmark::RegisterBenchmark(name.c_str(), args...)
                ->Unit(benchmark::kMillisecond)
                ->MinTime(0.3)
                ->UseRealTime();
        };
        for (const TSaveFileTypeInfo& type : SaveFileTypes)
            add("save/" + size + typeName(type.Type), saveBench, w, h, type.Type, benchSettings());
        add("save/" + size + "png24_adam7", saveBench, w, h, TSaveFileType::FullColorPng,
            benchSettings(true));
        add("save/" + size + "jpeg_progressive", saveBench, w, h, TSaveFileType::Jpeg,
            benchSettings(false, true));
        // The two opt-in options: the smaller PNG file and the quality colour reduction.
        TSettings small = benchSettings(), quality = benchSettings();
        small.PngSmall = true;
        quality.ReduceQuality = true;
        add("save/" + size + "png24_small", saveBench, w, h, TSaveFileType::FullColorPng, small);
        add("save/" + size + "png8_small", saveBench, w, h, TSaveFileType::Color256Png, small);
        add("save/" + size + "png8_quality", saveBench, w, h, TSaveFileType::Color256Png, quality);
        add("parts/" + size + "convert_24", convertBench, w, h, int(dib24Bit));
        add("parts/" + size + "convert_8", convertBench, w, h, int(dib8Bit));
        add("parts/" + size + "png8_encode_alone", pngEncodeAloneBench, w, h,
            TSaveFileType::Color256Png);
        add("parts/" + size + "png24_encode_alone", pngEncodeAloneBench, w, h,
            TSaveFileType::FullColorPng);
        add("reference/" + size + "libjpeg", libjpegBench, w, h, false);
        add("reference/" + size + "libjpeg_progressive", libjpegBench, w, h, true);
        add("reference/" + size + "qt_bmp", qtBench, w, h, "bmp");
        add("reference/" + size + "qt_jpeg", qtBench, w, h, "jpeg");
        add("reference/" + size + "qt_png", qtBench, w, h, "png");
    }
}

// The peak of the resident size is reset once the capture is built, so the rise during
// the save is what the save holds beyond the capture.
// "5p": progressive JPEG, "7i": interlaced PNG, "7s" and "6s": the smaller PNG file.
int peakMemoryRun(const std::string& typeText) {
    const auto type = SaveFileTypeOfNumber(std::atoi(typeText.c_str()));
    if (!type) {
        std::fprintf(stderr, "--peak-memory wants a file type 1..7, not %s\n", typeText.c_str());
        return 2;
    }
    const bool mode = typeText.find_first_of("pi") != std::string::npos;
    const bool small = typeText.find('s') != std::string::npos;
    const TBitmap& picture = capture(3840, 2160);
    ResetPeakResident();
    const long before = StatusKilobytes("VmRSS:");
    TFileStream out("/dev/null", fmOpenWrite);
    TSettings settings = benchSettings(mode, mode);
    settings.PngSmall = small;
    WriteCapture(picture, *type, settings, "", out);
    std::printf("%s%s 3840x2160: capture %lld KiB, resident before %ld KiB, rise %ld KiB\n",
                typeName(*type),
                mode    ? " (progressive/interlaced)"
                : small ? " (smaller file)"
                        : "",
                static_cast<long long>(picture.BytesPerLine()) * 2160 / 1024, before,
                StatusKilobytes("VmHWM:") - before);
    return 0;
}

}  // namespace
}  // namespace glimmo::bench

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);  // Qt's image plugins and the settings' defaults
    return glimmo::bench::PeakMemoryBenchMain(
        argc, argv, [](const char* spec) { return glimmo::bench::peakMemoryRun(spec); },
        glimmo::bench::registerAll);
}
