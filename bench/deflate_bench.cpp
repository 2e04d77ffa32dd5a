// zlib against libdeflate at equal levels on the rows a PNG save hands to deflate: the
// unfiltered rows of the default save and the least-sum rows of the smaller-file mode,
// of a picture given as a binary PPM (the side-by-side script's desktop). Sizes, and
// single-core CPU time (median of 3); then what the bands on several cores cost in size
// against one stream. Run by hand:  bench_deflate picture.ppm
#include <libdeflate.h>
#include <zlib.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "png/TkZLIB.h"

namespace glimmo {
namespace {

struct Picture {
    int width = 0, height = 0;
    std::vector<uint8_t> rgb;
};

Picture readPpm(const char* path) {
    std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(path, "rb"), std::fclose);
    Picture picture;
    int maximum = 0;
    if (!file ||
        std::fscanf(file.get(), "P6 %d %d %d", &picture.width, &picture.height, &maximum) != 3 ||
        maximum != 255 || std::fgetc(file.get()) == EOF)
        throw std::runtime_error(std::string("not a binary 8-bit PPM: ") + path);
    picture.rgb.resize(size_t(picture.width) * picture.height * 3);
    if (std::fread(picture.rgb.data(), 1, picture.rgb.size(), file.get()) != picture.rgb.size())
        throw std::runtime_error("the PPM is cut short");
    return picture;
}

// The driver's state for the picture's 24-bit rows in Mode, with its row buffers.
struct RowDriver {
    RowDriver(const Picture& picture, TPngFilterMode mode) : buffers(picture.width, 24) {
        AttachRowBuffers(state, buffers);
        state.RowBits = state.DepthBits = 24;
        state.FilterMode = mode;
        state.RowLength = picture.width * 3 + 1;
    }
    // Row Y of the picture into the current row.
    void Load(const Picture& picture, int y) {
        const int32_t length = state.RowLength - 1;
        std::copy_n(picture.rgb.data() + size_t(y) * length, length, state.CurrentRow);
    }
    TRowBufferBlock buffers;
    DeflateState state;
};

// Runs Rows through the deflate driver as the PNG writer does; returns the zlib stream.
std::vector<uint8_t> driverStream(const Picture& picture, TPngFilterMode mode, int level, int jobs,
                                  TDeflateCoder coder) {
    RowDriver driver(picture, mode);
    DeflateState& state = driver.state;
    std::vector<uint8_t> out;
    state.EmitBlock = [&](DeflateState& s) {
        out.insert(out.end(), s.OutputBlock.get(),
                   s.OutputBlock.get() + (s.BlockSize - s.Stream.avail_out));
        return 0;
    };
    DeflateBegin(state, level, 65536, jobs, coder);
    DeflateStartPass(state, state.RowLength);
    for (int y = 0; y < picture.height; ++y) {
        driver.Load(picture, y);
        DeflateRow(state);
        std::swap(state.CurrentRow, state.PreviousRow);
    }
    DeflateFinish(state);
    return out;
}

// The filtered rows with their type bytes, as deflate gets them.
std::vector<uint8_t> filteredRows(const Picture& picture, TPngFilterMode mode) {
    RowDriver driver(picture, mode);
    DeflateState& state = driver.state;
    std::vector<uint8_t> rows;
    for (int y = 0; y < picture.height; ++y) {
        driver.Load(picture, y);
        FilterRow(state);
        rows.insert(rows.end(), state.BestRow, state.BestRow + state.RowLength);
        std::swap(state.CurrentRow, state.PreviousRow);
    }
    return rows;
}

double cpuMs() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return now.tv_sec * 1e3 + now.tv_nsec / 1e6;
}

// Size and median CPU time of three runs of Compress.
std::pair<size_t, double> measure(const std::function<size_t()>& compress) {
    std::array<double, 3> times{};
    size_t size = 0;
    for (double& time : times) {
        const double start = cpuMs();
        size = compress();
        time = cpuMs() - start;
    }
    std::sort(times.begin(), times.end());
    return {size, times[1]};
}

size_t zlibSize(const std::vector<uint8_t>& input, int level, int strategy) {
    z_stream zs{};
    deflateInit2(&zs, level, Z_DEFLATED, 15, 8, strategy);
    std::vector<uint8_t> out(deflateBound(&zs, input.size()));
    zs.next_in = const_cast<Bytef*>(input.data());
    zs.avail_in = static_cast<uInt>(input.size());
    zs.next_out = out.data();
    zs.avail_out = static_cast<uInt>(out.size());
    deflate(&zs, Z_FINISH);
    const size_t size = zs.total_out;
    deflateEnd(&zs);
    return size;
}

size_t libdeflateSize(const std::vector<uint8_t>& input, int level) {
    libdeflate_compressor* compressor = libdeflate_alloc_compressor(level);
    std::vector<uint8_t> out(libdeflate_zlib_compress_bound(compressor, input.size()));
    const size_t size =
        libdeflate_zlib_compress(compressor, input.data(), input.size(), out.data(), out.size());
    libdeflate_free_compressor(compressor);
    return size;
}

void compareCoders(const char* name, const std::vector<uint8_t>& rows) {
    std::printf("%s rows, %zu bytes\n", name, rows.size());
    std::printf("  %-5s %22s %22s %22s\n", "level", "zlib bytes / ms", "libdeflate bytes / ms",
                "zlib Z_RLE bytes / ms");
    for (const int level : {1, 6, 9}) {
        const auto zlib = measure([&] { return zlibSize(rows, level, Z_DEFAULT_STRATEGY); });
        const auto fast = measure([&] { return libdeflateSize(rows, level); });
        const auto runs = measure([&] { return zlibSize(rows, level, Z_RLE); });
        std::printf("  %-5d %13zu / %6.1f %13zu / %6.1f %13zu / %6.1f\n", level, zlib.first,
                    zlib.second, fast.first, fast.second, runs.first, runs.second);
    }
}

void compareBands(const Picture& picture) {
    const int jobs = 2;
    struct Case {
        const char* name;
        TPngFilterMode mode;
        TDeflateCoder coder;
    } cases[] = {{"unfiltered, zlib", TPngFilterMode::None, TDeflateCoder::Zlib},
                 {"least sum, zlib runs", TPngFilterMode::LeastSum, TDeflateCoder::ZlibRle},
                 {"least sum, libdeflate", TPngFilterMode::LeastSum, TDeflateCoder::Libdeflate}};
    std::printf("bands on %d cores against one stream (level 6)\n", jobs);
    for (const Case& c : cases) {
        const size_t banded = driverStream(picture, c.mode, 6, jobs, c.coder).size();
        // One stream: zlib's single stream, or libdeflate over the whole buffer.
        const std::vector<uint8_t> rows = filteredRows(picture, c.mode);
        const size_t single = c.coder == TDeflateCoder::Libdeflate ? libdeflateSize(rows, 6)
                              : c.coder == TDeflateCoder::ZlibRle
                                  ? zlibSize(rows, 6, Z_RLE)
                                  : driverStream(picture, c.mode, 6, 1, c.coder).size();
        std::printf("  %-24s one stream %9zu, bands %9zu: %+.3f %%\n", c.name, single, banded,
                    100.0 * (double(banded) - double(single)) / double(single));
    }
}

}  // namespace
}  // namespace glimmo

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: bench_deflate picture.ppm\n");
        return 2;
    }
    try {
        const glimmo::Picture picture = glimmo::readPpm(argv[1]);
        std::printf("%dx%d\n", picture.width, picture.height);
        glimmo::compareCoders("unfiltered",
                              glimmo::filteredRows(picture, glimmo::TPngFilterMode::None));
        glimmo::compareCoders("least-sum",
                              glimmo::filteredRows(picture, glimmo::TPngFilterMode::LeastSum));
        glimmo::compareBands(picture);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "bench_deflate: %s\n", error.what());
        return 1;
    }
    return 0;
}
