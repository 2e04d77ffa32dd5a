// Runs the PNG fuzz target once on every file named on the command line (or found in the
// folders named), so saved crashers stay fixed under the ordinary test run. A missing
// file or folder, or a run that finds no input, fails.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace {

void replay(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    const std::vector<uint8_t> bytes(std::istreambuf_iterator<char>(in), {});
    std::printf("%s (%zu bytes)\n", path.string().c_str(), bytes.size());
    LLVMFuzzerTestOneInput(bytes.data(), bytes.size());
}

}  // namespace

int main(int argc, char** argv) {
    int count = 0;
    for (int i = 1; i < argc; ++i) {
        const std::filesystem::path path(argv[i]);
        if (!std::filesystem::exists(path)) {
            std::fprintf(stderr, "%s does not exist\n", argv[i]);
            return 1;
        }
        if (!std::filesystem::is_directory(path)) {
            replay(path);
            ++count;
            continue;
        }
        for (const auto& entry : std::filesystem::directory_iterator(path))
            if (entry.path().filename().string().rfind("png-", 0) == 0) {
                replay(entry.path());
                ++count;
            }
    }
    std::printf("%d inputs replayed\n", count);
    if (count == 0) std::fprintf(stderr, "no input found\n");
    return count > 0 ? 0 : 1;
}
