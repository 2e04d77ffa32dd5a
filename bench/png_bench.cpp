// bench_png: encoding and decoding of screenshot-like pictures by the Glimmo PNG codec,
// libpng and libspng, reported as time, megapixels per second and bytes per pixel.
// `bench_png --peak-memory=<W>x<H>[,picture-only]` encodes one picture to /dev/null and
// exits, for peak-memory measurement with /usr/bin/time -v.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "dib_pictures.h"
#include "peak_memory.h"
#include "png/GmPNGStream.h"
#include "png_reference.h"

namespace glimmo::bench {
namespace {

// A 6x6x6 colour cube and a gray ramp: the 8-bit picture without a slow reduction.
TBitmap toPalette(const TBitmap& source) {
    // The palette index is r*36 + g*6 + b, the same order the nested loops below push the cube in,
    // so index and colour agree; only indices 0..215 are written, and the 40 grays fill the
    // palette up to 256 entries.
    TLogPalette log;
    for (int r = 0; r < 6; ++r)
        for (int g = 0; g < 6; ++g)
            for (int b = 0; b < 6; ++b)
                log.palPalEntry.push_back({uint8_t(r * 51), uint8_t(g * 51), uint8_t(b * 51), 0});
    for (int i = 0; i < 40; ++i)
        log.palPalEntry.push_back({uint8_t(i * 6 + 8), uint8_t(i * 6 + 8), uint8_t(i * 6 + 8), 0});
    TBitmap bitmap(source.Width(), source.Height(), pf8bit);
    bitmap.SetPalette(CreatePalette(log));
    // The source has 4 bytes per pixel in blue, green, red order, which is why byte 2 goes to the
    // red step and byte 0 to the blue step.
    for (int y = 0; y < source.Height(); ++y) {
        const uint8_t* in = source.ScanLine(y);
        uint8_t* out = bitmap.ScanLine(y);
        // Each channel is rounded to the nearest of the six levels 0, 51, ..., 255: blue 0, green
        // 128, red 255 give 0, (153/51)=3 and (280/51)=5, so index 5*36 + 3*6 + 0 = 198.
        for (int x = 0; x < source.Width(); ++x, in += 4)
            out[x] = static_cast<uint8_t>(((in[2] + 25) / 51) * 36 + ((in[1] + 25) / 51) * 6 +
                                          (in[0] + 25) / 51);
    }
    return bitmap;
}

// Keeps the first three bytes of every 4-byte pixel and drops the fourth, so the rows stay in
// blue, green, red order; LibpngEncode relies on that when it calls png_set_bgr.
TBitmap toRgb(const TBitmap& source) {
    TBitmap bitmap(source.Width(), source.Height(), pf24bit);
    for (int y = 0; y < source.Height(); ++y) {
        const uint8_t* in = source.ScanLine(y);
        uint8_t* out = bitmap.ScanLine(y);
        for (int x = 0; x < source.Width(); ++x) std::memcpy(out + 3 * x, in + 4 * x, 3);
    }
    return bitmap;
}

// Each width, height, depth and kind of picture is built once and kept for the whole process. Any
// depth but 8 gives the 24-bit form. References stay valid as the map grows, because each bitmap
// lives behind its own unique_ptr.
TBitmap& picture(int width, int height, int bits, bool photo = false) {
    static std::map<std::tuple<int, int, int, bool>, std::unique_ptr<TBitmap>> cache;
    auto& slot = cache[{width, height, bits, photo}];
    if (!slot) {
        const TBitmap capture = photo ? MakePhoto(width, height) : MakeScreenshot(width, height);
        slot = std::make_unique<TBitmap>(bits == 8 ? toPalette(capture) : toRgb(capture));
    }
    return *slot;
}

// Writes into the caller's stream, so the benchmarks can read the size without copying; level -1
// is the writer's default level.
void encodeGlimmo(TBitmap& bitmap, int level, bool interlaced, TMemoryStream& stream,
                  TPngFilterMode filterMode = TPngFilterMode::None) {
    TGmPNGWriteStream writer;
    writer.FilterMode = filterMode;
    writer.CompressionLevel = level;
    writer.Interlaced = interlaced ? 1 : 0;
    writer.WriteGraphic(bitmap, stream);
}

// Copies the encoded stream into a vector, the form the libpng and libspng decoders read.
std::vector<uint8_t> encodeGlimmo(TBitmap& bitmap, int level, bool interlaced) {
    TMemoryStream stream;
    encodeGlimmo(bitmap, level, interlaced, stream);
    return std::vector<uint8_t>(stream.Memory(), stream.Memory() + stream.Size());
}

// kIsIterationInvariantRate multiplies the value by the iterations and divides by the time: a
// 1920x1080 picture is 2.0736 MP, so 30 encodes in one second report 62.2 MP/s. The byte figures
// come from the last iteration's output.
void report(benchmark::State& state, const TBitmap& bitmap, size_t encodedBytes) {
    const double pixels = double(bitmap.Width()) * bitmap.Height();
    state.counters["MP/s"] =
        benchmark::Counter(pixels / 1e6, benchmark::Counter::kIsIterationInvariantRate);
    state.counters["bytes/px"] = double(encodedBytes) / pixels;
    state.counters["size"] = double(encodedBytes);
}

// LibpngDefault and LibpngNone differ only in the filter setting given to libpng; Spng is
// registered only for decoding.
enum class Coder { Glimmo, LibpngDefault, LibpngNone, Spng };

void encodeBench(benchmark::State& state, int width, int height, int bits, int level,
                 bool interlaced, Coder coder) {
    // Fetched before the timed loop, so building the picture on the first call is never measured.
    TBitmap& bitmap = picture(width, height, bits);
    size_t bytes = 0;
    for (auto _ : state) {
        // Each coder writes into its own growing buffer; neither result is copied again.
        if (coder == Coder::Glimmo) {
            TMemoryStream stream;
            encodeGlimmo(bitmap, level, interlaced, stream);
            bytes = static_cast<size_t>(stream.Size());
            benchmark::DoNotOptimize(stream.Memory());
            continue;
        }
        const auto png =
            LibpngEncode(bitmap, level, interlaced,
                         coder == Coder::LibpngNone ? LibpngFilters::None : LibpngFilters::Default);
        bytes = png.size();
        benchmark::DoNotOptimize(png.data());
    }
    report(state, bitmap, bytes);
}

// The writer's filter modes (None, Adaptive, Smallest per picture) beside libpng's default
// filtering, at the default level; no mode means libpng.
void filterBench(benchmark::State& state, int width, int height, int bits, bool photo,
                 std::optional<TPngFilterMode> filterMode) {
    TBitmap& bitmap = picture(width, height, bits, photo);
    size_t bytes = 0;
    for (auto _ : state) {
        if (!filterMode) {
            const auto png = LibpngEncode(bitmap, -1, false, LibpngFilters::Default);
            bytes = png.size();
            benchmark::DoNotOptimize(png.data());
            continue;
        }
        TMemoryStream stream;
        encodeGlimmo(bitmap, -1, false, stream, *filterMode);
        bytes = static_cast<size_t>(stream.Size());
        benchmark::DoNotOptimize(stream.Memory());
    }
    report(state, bitmap, bytes);
}

// The input is encoded once by the Glimmo writer at the default level, outside the timed loop, so
// all three decoders read the same bytes.
void decodeBench(benchmark::State& state, int width, int height, int bits, bool interlaced,
                 Coder coder) {
    TBitmap& bitmap = picture(width, height, bits);
    const auto png = encodeGlimmo(bitmap, -1, interlaced);
    std::vector<uint8_t> pixels;
    TMemoryStream stream;
    stream.Write(png.data(), static_cast<int64_t>(png.size()));
    for (auto _ : state) {
        if (coder == Coder::Glimmo) {
            TBitmap target;
            TGmPNGReadStream reader;
            // Each read leaves the stream at its end, so it is rewound before every decode.
            stream.SetPosition(0);
            reader.ReadGraphic(target, stream, 0);
            benchmark::DoNotOptimize(target.Bits());
        } else {
            // The pixel buffer is reused across iterations, so only the first decode grows it.
            benchmark::DoNotOptimize(coder == Coder::Spng ? SpngDecode(png, pixels)
                                                          : LibpngDecode(png, pixels));
        }
    }
    // Here the byte counters describe the PNG file that was decoded.
    report(state, bitmap, png.size());
}

const char* coderName(Coder coder) {
    switch (coder) {
        case Coder::Glimmo:
            return "glimmo";
        case Coder::LibpngDefault:
            return "libpng_default";
        case Coder::LibpngNone:
            return "libpng_none";
        case Coder::Spng:
            return "spng";
    }
    // Reached only by a value outside the enumeration.
    return "";
}

// Four pictures times four modes register 16 benchmarks named like
// "filters/photo_1920x1080_24bit/smallest".
void registerFilterChoice() {
    struct Picture {
        const char* name;
        int width, height, bits;
        bool photo;
    } pictures[] = {{"screenshot_1920x1080_24bit", 1920, 1080, 24, false},
                    {"screenshot_3840x2160_24bit", 3840, 2160, 24, false},
                    {"screenshot_1920x1080_8bit", 1920, 1080, 8, false},
                    {"photo_1920x1080_24bit", 1920, 1080, 24, true}};
    // nullopt makes filterBench take the libpng branch.
    const std::pair<const char*, std::optional<TPngFilterMode>> modes[] = {
        {"none", TPngFilterMode::None},
        {"adaptive", TPngFilterMode::Adaptive},
        {"smallest", TPngFilterMode::Smallest},
        {"libpng_default", std::nullopt}};
    for (const Picture& p : pictures)
        for (const auto& [mode, filterMode] : modes) {
            const std::string name = std::string("filters/") + p.name + "/" + mode;
            // Wall time is what the user waits for; the smallest mode compresses on every
            // core, so its process CPU time (the second column) is the sum over them.
            benchmark::RegisterBenchmark(name.c_str(), filterBench, p.width, p.height, p.bits,
                                         p.photo, filterMode)
                ->Unit(benchmark::kMillisecond)
                ->MeasureProcessCPUTime()
                ->UseRealTime()
                ->MinTime(0.3);
        }
}

// Two sizes, two depths and two interlace settings give eight pictures; each gets 4 levels times 3
// coders = 12 encode runs and 3 decode runs, so 120 here plus the 16 filter runs. A name reads
// like "encode/1920x1080/24bit/adam7/level-1/glimmo".
void registerAll() {
    registerFilterChoice();
    const std::pair<int, int> sizes[] = {{1920, 1080}, {3840, 2160}};
    for (const auto& [w, h] : sizes)
        for (const int bits : {24, 8})
            for (const bool interlaced : {false, true}) {
                const std::string picture = std::to_string(w) + "x" + std::to_string(h) + "/" +
                                            std::to_string(bits) + "bit/" +
                                            (interlaced ? "adam7" : "plain");
                // 0 stores without compression, -1 is the default, 1 the fastest and 9 the
                // strongest compression.
                for (const int level : {0, -1, 1, 9})
                    for (const Coder coder :
                         {Coder::Glimmo, Coder::LibpngDefault, Coder::LibpngNone}) {
                        const std::string name = "encode/" + picture + "/level" +
                                                 std::to_string(level) + "/" + coderName(coder);
                        benchmark::RegisterBenchmark(name.c_str(), encodeBench, w, h, bits, level,
                                                     interlaced, coder)
                            ->Unit(benchmark::kMillisecond)
                            ->MinTime(0.3);
                    }
                for (const Coder coder : {Coder::Glimmo, Coder::LibpngDefault, Coder::Spng}) {
                    const std::string name = "decode/" + picture + "/" + coderName(coder);
                    benchmark::RegisterBenchmark(name.c_str(), decodeBench, w, h, bits, interlaced,
                                                 coder)
                        ->Unit(benchmark::kMillisecond)
                        ->MinTime(0.3);
                }
            }
}

// Encodes one 24-bit picture to /dev/null (or only builds it) and exits. The peak of the
// resident size is reset once the picture is built, so the growth during the encode is
// what the encoder holds beyond the picture.
int peakMemoryRun(const std::string& spec) {
    int width = 0, height = 0;
    // "3840x2160,picture-only" gives width 3840 and height 2160; a spec that does not start with
    // two numbers returns exit code 2.
    if (std::sscanf(spec.c_str(), "%dx%d", &width, &height) != 2) return 2;
    TBitmap& bitmap = picture(width, height, 24);
    // Run this way, the process peak covers only the picture, a baseline to set beside a full run.
    if (spec.find("picture-only") != std::string::npos) return 0;
    // Reset after the picture exists, so VmHWM below counts only what the encode adds on top of
    // the present resident size.
    ResetPeakResident();
    const long before = StatusKilobytes("VmRSS:");
    TFileStream out("/dev/null", fmOpenWrite);
    // Default writer settings, unlike the benchmarks, which set filter mode, level and
    // interlacing.
    TGmPNGWriteStream writer;
    writer.WriteGraphic(bitmap, out);
    std::printf("encoded %dx%d, %lld bytes; resident before %ld KiB, peak during encode %ld KiB\n",
                width, height, static_cast<long long>(writer.TotalWritten()), before,
                StatusKilobytes("VmHWM:"));
    return 0;
}

}  // namespace
}  // namespace glimmo::bench

// The lambda turns the C string into the std::string that peakMemoryRun takes.
int main(int argc, char** argv) {
    return glimmo::bench::PeakMemoryBenchMain(
        argc, argv, [](const char* spec) { return glimmo::bench::peakMemoryRun(spec); },
        glimmo::bench::registerAll);
}
