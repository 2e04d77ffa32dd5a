// Resident-memory figures of the benchmark process from /proc, for the peak-memory runs.
#pragma once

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

}  // namespace glimmo::bench
