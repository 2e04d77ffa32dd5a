// Runs a DIB fuzz target once on every file in the folders named after the first argument
// whose name starts with that argument (e.g. "dib-file-"), so that saved crashers stay
// fixed under the ordinary test run. Any escaping exception or fault fails the run.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

int main(int argc, char** argv) {
    if (argc < 3) return 2;
    const std::string prefix = argv[1];
    int count = 0;
    for (int i = 2; i < argc; ++i)
        for (const auto& entry : std::filesystem::directory_iterator(argv[i])) {
            if (entry.path().filename().string().rfind(prefix, 0) != 0) continue;
            std::ifstream in(entry.path(), std::ios::binary);
            const std::vector<uint8_t> bytes(std::istreambuf_iterator<char>(in), {});
            std::printf("%s (%zu bytes)\n", entry.path().string().c_str(), bytes.size());
            LLVMFuzzerTestOneInput(bytes.data(), bytes.size());
            ++count;
        }
    std::printf("%d inputs replayed\n", count);
    return 0;
}
