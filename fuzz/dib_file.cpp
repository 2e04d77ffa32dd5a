// Fuzz target: a bitmap file read by TGmDIB, then converted, written and read back.
#include <cstring>

#include "dib_exercise.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace glimmo;
    TMemoryStream stream;
    stream.WriteBuffer(data, static_cast<int64_t>(size));
    stream.SetPosition(0);
    TGmDIB dib;
    try {
        dib.LoadFromStream(stream);
    } catch (const Exception&) {
        return 0;  // refused cleanly
    }
    ExerciseDIB(dib, data, size);
    return 0;
}
