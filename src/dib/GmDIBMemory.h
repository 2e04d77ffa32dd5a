// Pixel memory of a DIB: either an anonymous shared-memory file (memfd + mmap, so a
// drawing surface can be laid over the very same pages) or private memory. Large blocks
// go back to the page cache when released, so the next picture of about the same size
// reuses their pages. The owner releases it on destruction.
#pragma once

#include <cstddef>
#include <cstdint>

#include "toolkit/PageCache.h"

namespace glimmo {

class TDIBMemory {
  public:
    TDIBMemory() = default;
    ~TDIBMemory() { Release(); }
    TDIBMemory(TDIBMemory&& other) noexcept;
    TDIBMemory& operator=(TDIBMemory&& other) noexcept;
    TDIBMemory(const TDIBMemory&) = delete;
    TDIBMemory& operator=(const TDIBMemory&) = delete;

    // Size bytes, all zero unless the caller asks to overwrite every byte itself. Raises
    // EOutOfResources when the mapping fails, EOutOfMemory when the heap has no room. A
    // size of 0 holds no memory at all.
    static TDIBMemory Get(uint64_t size, bool useFMO, TPageFill fill = TPageFill::Zero);

    uint8_t* Bits() { return block_.data; }
    const uint8_t* Bits() const { return block_.data; }
    size_t Size() const { return size_; }
    // The memory file descriptor when the block is a mapping, else -1.
    int MapHandle() const { return block_.fd; }
    bool UseFMO() const { return useFMO_; }

  private:
    void Release() noexcept;

    TPageBlock block_;
    size_t size_ = 0;
    bool useFMO_ = false;
};

}  // namespace glimmo
