// Runs a DIB fuzz target once on every file in the folders named after the first argument
// whose name starts with that argument (e.g. "dib-file-"), so that saved crashers stay
// fixed under the ordinary test run. Any escaping exception or fault fails the run, and
// so does a run that finds no input: a missing or emptied folder must not pass quietly.
// Pictures of any size are exercised here, unlike in the fuzzer, where they only slow the
// search down.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "dib_exercise.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

int main(int argc, char** argv) {
    if (argc < 3) return 2;
    glimmo::ExerciseAnySize() = true;
    const std::string prefix = argv[1];
    int count = 0;
    for (int i = 2; i < argc; ++i) {
        if (!std::filesystem::is_directory(argv[i])) {
            std::fprintf(stderr, "%s is not a folder\n", argv[i]);
            return 1;
        }
        for (const auto& entry : std::filesystem::directory_iterator(argv[i])) {
            if (entry.path().filename().string().rfind(prefix, 0) != 0) continue;
            std::ifstream in(entry.path(), std::ios::binary);
            const std::vector<uint8_t> bytes(std::istreambuf_iterator<char>(in), {});
            std::printf("%s (%zu bytes)\n", entry.path().string().c_str(), bytes.size());
            LLVMFuzzerTestOneInput(bytes.data(), bytes.size());
            ++count;
        }
    }
    std::printf("%d inputs replayed\n", count);
    if (count == 0) std::fprintf(stderr, "no input named %s* found\n", prefix.c_str());
    return count > 0 ? 0 : 1;
}
