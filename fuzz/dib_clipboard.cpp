// Fuzz target: a clipboard DIB block read by TGmDIB, then converted, written and read back.
#include <memory>
#include <vector>

#include "dib_exercise.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace glimmo;
    auto block = std::make_shared<const std::vector<uint8_t>>(data, data + size);
    TGmDIB dib;
    try {
        dib.LoadFromClipboardFormat(CF_DIB, block, nullptr);
    } catch (const Exception&) {
        return 0;  // refused cleanly
    }
    ExerciseDIB(dib, data, size);
    return 0;
}
