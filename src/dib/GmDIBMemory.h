// Pixel memory of a DIB, zero when made: private pages whatever the DIB's `UseFMO`. The
// drawing canvas lays its surface over them directly, so a memory file would serve
// nothing; `UseFMO` only decides whether a canvas may be made. Large blocks go back to
// the system when released.
#pragma once

#include <cstddef>
#include <cstdint>

#include "toolkit/PixelBuffer.h"

namespace glimmo {

class TDIBMemory {
  public:
    TDIBMemory() = default;
    TDIBMemory(TDIBMemory&& other) noexcept = default;
    TDIBMemory& operator=(TDIBMemory&& other) noexcept = default;
    TDIBMemory(const TDIBMemory&) = delete;
    TDIBMemory& operator=(const TDIBMemory&) = delete;

    // Size zero bytes. Raises EOutOfMemory when the system has no room. A size of 0 holds
    // no memory at all.
    static TDIBMemory Get(uint64_t size);

    uint8_t* Bits() { return pixels_.data(); }
    const uint8_t* Bits() const { return pixels_.data(); }
    size_t Size() const { return pixels_.size(); }

  private:
    TPixelBuffer pixels_;
};

}  // namespace glimmo
