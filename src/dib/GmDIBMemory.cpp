/*
 * Allocates a DIB's pixel buffer, refusing with EOutOfMemory any size beyond PTRDIFF_MAX.
 */
#include "dib/GmDIBMemory.h"

#include <cstdint>

#include "toolkit/Exceptions.h"

namespace glimmo {

TDIBMemory TDIBMemory::Get(uint64_t size) {
    TDIBMemory memory;
    if (size > static_cast<uint64_t>(PTRDIFF_MAX)) throw EOutOfMemory("Out of memory");
    memory.pixels_ = TPixelBuffer(static_cast<size_t>(size));
    return memory;
}

}  // namespace glimmo
