// Pixel memory of a DIB: a zero-filled block that is either an anonymous shared-memory
// file (memfd + mmap, so a drawing surface can be laid over the very same pages) or a
// plain heap block. The owner releases it on destruction.
#pragma once

#include <cstddef>
#include <cstdint>

namespace glimmo {

class TDIBMemory {
  public:
    TDIBMemory() = default;
    ~TDIBMemory() { Release(); }
    TDIBMemory(TDIBMemory&& other) noexcept;
    TDIBMemory& operator=(TDIBMemory&& other) noexcept;
    TDIBMemory(const TDIBMemory&) = delete;
    TDIBMemory& operator=(const TDIBMemory&) = delete;

    // Size bytes, all zero. Raises EOutOfResources when the mapping fails, EOutOfMemory
    // when the heap has no room. A size of 0 holds no memory at all.
    static TDIBMemory Get(uint64_t size, bool useFMO);

    uint8_t* Bits() { return bits_; }
    const uint8_t* Bits() const { return bits_; }
    size_t Size() const { return size_; }
    // The memory file descriptor when the block is a mapping, else -1.
    int MapHandle() const { return fd_; }
    bool UseFMO() const { return useFMO_; }

  private:
    void Release();

    uint8_t* bits_ = nullptr;
    size_t size_ = 0;
    int fd_ = -1;
    bool useFMO_ = false;
};

}  // namespace glimmo
