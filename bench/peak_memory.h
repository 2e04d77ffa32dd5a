// Resident-memory figures of the benchmark process from /proc, for the peak-memory runs,
// and the main of a benchmark program that has such a run.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace glimmo::bench {

// A field of /proc/self/status in KiB ("VmRSS:", "VmHWM:"); -1 when it cannot be read.
inline long StatusKilobytes(const char* field) {
    FILE* status = std::fopen("/proc/self/status", "r");
    char line[256];
    long value = -1;
    while (status != nullptr && std::fgets(line, sizeof line, status) != nullptr)
        if (std::strncmp(line, field, std::strlen(field)) == 0)
            value = std::atol(line + std::strlen(field) + 1);
    if (status != nullptr) std::fclose(status);
    return value;
}

// Sets the resident peak (VmHWM) back to the present resident size.
inline void ResetPeakResident() {
    if (FILE* clear = std::fopen("/proc/self/clear_refs", "w")) {
        std::fputs("5", clear);
        std::fclose(clear);
    }
}

// "--peak-memory=<spec>" as the first argument runs PeakRun(spec) alone; otherwise the
// benchmarks that RegisterAll registers run.
inline int PeakMemoryBenchMain(int argc, char** argv, int (*peakRun)(const char* spec),
                               void (*registerAll)()) {
    static const char flag[] = "--peak-memory=";
    if (argc > 1 && std::strncmp(argv[1], flag, sizeof flag - 1) == 0)
        return peakRun(argv[1] + sizeof flag - 1);
    registerAll();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

}  // namespace glimmo::bench
