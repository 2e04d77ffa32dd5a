// bench_dib: time per picture of the DIB library's conversions and codecs on 1920x1080
// and 3840x2160 screenshot-like pictures, with memcpy of the same bytes as the physical
// baseline and libimagequant (fastest, no dithering) as the reference colour reducer.
// Run it with OMP_NUM_THREADS=1 so that libimagequant works on one core like the rest.
// "bench_dib --peak base|24to8|quality" builds the 3840x2160 picture (and converts it) once, for
// measuring peak memory with /usr/bin/time -v.
#include <benchmark/benchmark.h>
#include <libimagequant.h>

#include <cmath>
#include <cstddef>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "dib/GmDIB.h"
#include "dib/GmDIBConvert.h"
#include "dib_pictures.h"
#include "toolkit/Streams.h"

namespace glimmo::bench {
namespace {

struct Size {
    int width, height;
};
// The third picture is photograph-like, the others screenshots.
constexpr Size Sizes[] = {{1920, 1080}, {3840, 2160}, {1920, 1080}};

// Everything the benchmarks read for one picture index, built together once; rec8 is the 24-bit
// record reduced by the low 256-colour routine, and rle8 is rec8 run-length encoded.
struct Pictures {
    TBitmap capture;  // 32-bit, as the screen grab gives it
    TGmDIB dib;       // the same picture at 24 bits
    TDIBRecord rec8, rle8;
    std::vector<uint8_t> file;  // the 24-bit picture as a bitmap file
    std::vector<uint8_t> rgba;  // for libimagequant
};

// The one conversion context that every routine here is called with, so the timings and the cached
// 8-bit pictures share the same settings.
const TConvertContext Context{nullptr, 0xFFFFFF};

// Builds an index's pictures on first use and keeps them in a function-static map for the whole
// run; each benchmark that uses it calls it before its timed loop, so building is not timed, and
// the reference stays valid because map entries do not move.
Pictures& pictures(int index) {
    static std::map<int, std::unique_ptr<Pictures>> cache;
    auto& slot = cache[index];
    if (slot) return *slot;
    slot = std::make_unique<Pictures>();
    Pictures& p = *slot;
    p.capture = index == 2 ? MakePhoto(Sizes[index].width, Sizes[index].height)
                           : MakeScreenshot(Sizes[index].width, Sizes[index].height);
    p.dib.Assign(&p.capture);
    const TDIBRecord& rec24 = p.dib.InternalDIB().Record;
    // Order matters here: the RLE record is encoded from rec8, which must already have been
    // reduced from the 24-bit record.
    p.rec8 = ConvertTrueColorTo8BitRGBLow(rec24, Context);
    p.rle8 = Convert8BitRGBTo8BitRLE(p.rec8, Context);
    TMemoryStream stream;
    p.dib.SaveToStream(stream);
    p.file.assign(stream.Memory(), stream.Memory() + stream.Size());
    // Repacks the capture's blue, green, red, spare bytes as red, green, blue, 255 in scan-line
    // order; a pixel stored as 10, 20, 30, 0 becomes 30, 20, 10, 255.
    for (int y = 0; y < p.capture.Height(); ++y) {
        const uint8_t* row = p.capture.ScanLine(y);
        for (int x = 0; x < p.capture.Width(); ++x) {
            const uint8_t* bgra = row + ptrdiff_t{4} * x;
            p.rgba.insert(p.rgba.end(), {bgra[2], bgra[1], bgra[0], 255});
        }
    }
    return p;
}

const TDIBRecord& rec24(int index) {
    return pictures(index).dib.InternalDIB().Record;
}

// PSNR over red, green and blue of an indexed picture against the 24-bit source.
double psnr(const TDIBRecord& source, const std::function<TRGBQuad(int32_t x, int32_t y)>& color) {
    // Sum of squared differences over all three channels of every pixel; the source rows hold
    // blue, green, red in that order, and the differences follow it.
    double squared = 0;
    for (int32_t y = 0; y < source.Height(); ++y) {
        const uint8_t* row = source.Row(y);
        for (int32_t x = 0; x < source.Width(); ++x) {
            const TRGBQuad c = color(x, y);
            const uint8_t* bgr = row + ptrdiff_t{3} * x;
            const int d[3] = {bgr[0] - c.rgbBlue, bgr[1] - c.rgbGreen, bgr[2] - c.rgbRed};
            squared += d[0] * d[0] + d[1] * d[1] + d[2] * d[2];
        }
    }
    // Divides by the number of samples, three per pixel, which is 6,220,800 at 1920x1080.
    const double mse = squared / (3.0 * source.Width() * source.Height());
    // Identical pictures give an error of zero and return 99 rather than an infinite logarithm; an
    // error of 1 gives about 48.13 dB.
    return mse == 0 ? 99.0 : 10 * std::log10(255.0 * 255.0 / mse);
}

// Reads each pixel's palette index at the reduced record's own bit depth and compares that palette
// colour, so 1-, 4- and 8-bit results all work.
double psnrOfIndexed(const TDIBRecord& source, const TDIBRecord& reduced) {
    return psnr(source, [&](int32_t x, int32_t y) {
        return reduced.Colors[PixelIndex(reduced.Row(y), x, reduced.Header.biBitCount)];
    });
}

// Counts pixels as items, so the reported rate is pixels per second; a 1920x1080 picture adds
// 2,073,600 per iteration.
void perPicture(benchmark::State& state, int index) {
    state.SetItemsProcessed(state.iterations() * Sizes[index].width * Sizes[index].height);
}

// Copies one picture's worth of bytes, 33,177,600 for 3840x2160 at four bytes per pixel; both
// buffers are written when they are made.
void BM_Memcpy(benchmark::State& state, int bytesPerPixel) {
    const int index = static_cast<int>(state.range(0));
    const size_t bytes = size_t(Sizes[index].width) * Sizes[index].height * bytesPerPixel;
    std::vector<uint8_t> from(bytes, 1), to(bytes);
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), bytes);
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
    }
    perPicture(state, index);
}

void BM_Assign32(benchmark::State& state) {
    const int index = static_cast<int>(state.range(0));
    const TBitmap& capture = pictures(index).capture;
    // A new DIB in every iteration, so allocating its memory is timed along with the conversion
    // from 32 bits.
    for (auto _ : state) {
        TGmDIB dib;
        dib.Assign(&capture);
        benchmark::DoNotOptimize(dib.InternalDIB().Record.Memory.Bits());
    }
    perPicture(state, index);
}

void BM_Convert(benchmark::State& state, TConvertRoutine routine, bool from8) {
    const int index = static_cast<int>(state.range(0));
    const TDIBRecord& source = from8 ? pictures(index).rec8 : rec24(index);
    TDIBRecord last;
    for (auto _ : state) {
        TDIBRecord result = routine(source, Context);
        benchmark::DoNotOptimize(result.Memory.Bits());
        // Keeping the last result lets its quality be measured after the loop; moving into it
        // frees the previous result inside the timed loop.
        last = std::move(result);
    }
    // PSNR is taken only for uncompressed palette results converted from 24 bits, the only case
    // psnrOfIndexed can read.
    if (!from8 && last.Header.biBitCount <= 8 && last.Header.biCompression == BI_RGB)
        state.counters["PSNR"] = psnrOfIndexed(source, last);
    perPicture(state, index);
}

void BM_Rle8Decode(benchmark::State& state) {
    const int index = static_cast<int>(state.range(0));
    const TDIBRecord& rle8 = pictures(index).rle8;  // built before the clock starts
    for (auto _ : state) {
        TDIBRecord result = Convert8BitRLETo8BitRGB(rle8, Context);
        benchmark::DoNotOptimize(result.Memory.Bits());
    }
    // Compressed size per pixel: 1,036,800 bytes at 1920x1080 would read 0.5.
    state.counters["RLE8 bytes/pixel"] =
        double(rle8.ImageSize()) / (Sizes[index].width * Sizes[index].height);
    perPicture(state, index);
}

void BM_BmpWrite(benchmark::State& state) {
    const int index = static_cast<int>(state.range(0));
    TGmDIB& dib = pictures(index).dib;  // built before the clock starts
    for (auto _ : state) {
        TMemoryStream stream;
        dib.SaveToStream(stream);
        benchmark::DoNotOptimize(stream.Memory());
    }
    perPicture(state, index);
}

void BM_BmpRead(benchmark::State& state) {
    const int index = static_cast<int>(state.range(0));
    TMemoryStream stream;
    stream.WriteBuffer(pictures(index).file.data(),
                       static_cast<int64_t>(pictures(index).file.size()));
    for (auto _ : state) {
        // Rewinds to the start of the bitmap file before each load; the stream was filled once,
        // outside the loop.
        stream.SetPosition(0);
        TGmDIB dib;
        dib.LoadFromStream(stream);
        benchmark::DoNotOptimize(dib.InternalDIB().Record.Memory.Bits());
    }
    perPicture(state, index);
}

void BM_LibImageQuant(benchmark::State& state, int speed, int colors) {
    const int index = static_cast<int>(state.range(0));
    Pictures& p = pictures(index);
    const int width = Sizes[index].width, height = Sizes[index].height;
    std::vector<uint8_t> indices(size_t(width) * height);
    liq_palette palette{};
    // Each iteration makes and frees the attributes, the image and the result, so the whole
    // libimagequant call sequence is timed, not the quantizing alone.
    for (auto _ : state) {
        liq_attr* attr = liq_attr_create();
        liq_set_speed(attr, speed);
        liq_set_max_colors(attr, colors);
        liq_image* image = liq_image_create_rgba(attr, p.rgba.data(), width, height, 0);
        liq_result* result = nullptr;
        if (liq_image_quantize(image, attr, &result) != LIQ_OK) state.SkipWithError("liq failed");
        liq_set_dithering_level(result, 0);
        liq_write_remapped_image(result, image, indices.data(), indices.size());
        // Copied by value because the palette pointer belongs to the result, which is destroyed on
        // the next line.
        palette = *liq_get_palette(result);
        liq_result_destroy(result);
        liq_image_destroy(image);
        liq_attr_destroy(attr);
    }
    const TDIBRecord& source = rec24(index);
    // Uses the last iteration's indices and palette. The indices follow the capture's scan lines,
    // and record row y is matched with index row height-1-y, so at height 1080 record row 0 meets
    // index row 1079.
    state.counters["PSNR"] = psnr(source, [&](int32_t x, int32_t y) {
        const liq_color c = palette.entries[indices[size_t(height - 1 - y) * width + x]];
        return TRGBQuad{c.b, c.g, c.r, 0};
    });
    perPicture(state, index);
}

void registerAll() {
    auto add = [](const char* name, auto fn) {
        // Process CPU time: the machine is shared, and wall time would count the waits.
        benchmark::RegisterBenchmark(name, fn)
            ->Arg(0)
            ->Arg(1)
            ->Unit(benchmark::kMillisecond)
            ->MeasureProcessCPUTime();
    };
    add("memcpy_32bit", [](benchmark::State& s) { BM_Memcpy(s, 4); });
    add("memcpy_24bit", [](benchmark::State& s) { BM_Memcpy(s, 3); });
    add("memcpy_8bit", [](benchmark::State& s) { BM_Memcpy(s, 1); });
    add("assign_from_32bit", BM_Assign32);
    add("24_to_8_low",
        [](benchmark::State& s) { BM_Convert(s, ConvertTrueColorTo8BitRGBLow, false); });
    add("24_to_8_high",
        [](benchmark::State& s) { BM_Convert(s, ConvertTrueColorTo8BitRGBHigh, false); });
    add("libimagequant_256", [](benchmark::State& s) { BM_LibImageQuant(s, 10, 256); });
    // The quality mode beside libimagequant at its default speed (4), on screenshots and
    // on the photograph-like picture.
    auto addAll = [](const char* name, auto fn) {
        // Registers on all three pictures, including the photograph-like index 2.
        benchmark::RegisterBenchmark(name, fn)
            ->DenseRange(0, 2)
            ->Unit(benchmark::kMillisecond)
            ->MeasureProcessCPUTime();
    };
    addAll("24_to_8_low_all",
           [](benchmark::State& s) { BM_Convert(s, ConvertTrueColorTo8BitRGBLow, false); });
    addAll("24_to_8_quality",
           [](benchmark::State& s) { BM_Convert(s, ConvertTrueColorTo8BitRGBQuality, false); });
    addAll("libimagequant_256_default", [](benchmark::State& s) { BM_LibImageQuant(s, 4, 256); });
    addAll("24_to_4_low_all",
           [](benchmark::State& s) { BM_Convert(s, ConvertTrueColorTo4BitRGBLow, false); });
    addAll("24_to_4_quality",
           [](benchmark::State& s) { BM_Convert(s, ConvertTrueColorTo4BitRGBQuality, false); });
    addAll("libimagequant_16_default", [](benchmark::State& s) { BM_LibImageQuant(s, 4, 16); });
    add("24_to_4_low",
        [](benchmark::State& s) { BM_Convert(s, ConvertTrueColorTo4BitRGBLow, false); });
    add("8_to_4", [](benchmark::State& s) { BM_Convert(s, Convert8BitRGBTo4BitRGB, true); });
    add("8_to_24", [](benchmark::State& s) { BM_Convert(s, Convert8BitRGBToTrueColor, true); });
    add("24_to_1_plain",
        [](benchmark::State& s) { BM_Convert(s, ConvertTrueColorTo1BitRGB, false); });
    add("halftone_bw", [](benchmark::State& s) { BM_Convert(s, ConvertToHalfToneBW, false); });
    add("halftone_color", [](benchmark::State& s) { BM_Convert(s, ConvertToHalfTone, false); });
    // Encodes rec8 with the same routine pictures() used to build rle8, which rle8_decode then
    // reads.
    add("rle8_encode", [](benchmark::State& s) { BM_Convert(s, Convert8BitRGBTo8BitRLE, true); });
    add("rle8_decode", BM_Rle8Decode);
    add("bmp_write_memory", BM_BmpWrite);
    add("bmp_read_memory", BM_BmpRead);
}

// One 3840x2160 capture taken into a DIB, and with "24to8" reduced to 256 colours (with
// "quality" by the quality mode).
int peak(const std::string& mode) {
    // Built directly instead of through pictures(), so only this capture and its DIB are in
    // memory, without the cached 8-bit, file and RGBA copies.
    TBitmap capture = MakeScreenshot(3840, 2160);
    TGmDIB dib;
    dib.Assign(&capture);
    // The reduction mode is set before the pixel format changes, so the 256-colour step runs in
    // quality mode; any other mode, such as base, stops after the assign.
    if (mode == "quality") dib.ReductionMode = rmQuality;
    if (mode == "24to8" || mode == "quality") dib.SetPixelFormat(dib8Bit);
    return dib.Width() == 3840 ? 0 : 1;
}

}  // namespace
}  // namespace glimmo::bench

int main(int argc, char** argv) {
    // --peak takes over only when exactly one mode follows it; any other command line goes to the
    // benchmark library.
    if (argc == 3 && std::string(argv[1]) == "--peak") return glimmo::bench::peak(argv[2]);
    glimmo::bench::registerAll();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
