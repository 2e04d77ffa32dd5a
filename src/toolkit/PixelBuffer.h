// Pixel memory of a toolkit bitmap (and of a DIB), zero when made. A large block is pages
// mapped for it alone, so letting a picture go gives its memory back to the system at
// once; the heap would keep freed blocks for itself. Small blocks come from the heap.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <utility>

namespace glimmo {

// Size zeroed bytes (null for 0); EOutOfMemory when the system has none.
uint8_t* AllocatePixels(size_t size);
// Gives back a block from AllocatePixels of the same Size.
void FreePixels(uint8_t* data, size_t size) noexcept;
// How many blocks AllocatePixels has handed out in this process, so that tests and
// benchmarks can tell a path that copies pixels from one that hands them over.
uint64_t PixelBlocksAllocated();

class TPixelBuffer {
  public:
    TPixelBuffer() = default;
    explicit TPixelBuffer(size_t size) : data_(AllocatePixels(size)), size_(size) {}
    // Size bytes of memory made elsewhere (a grab's shared segment): Owner's deleter runs
    // once the buffer lets it go, instead of FreePixels.
    TPixelBuffer(std::shared_ptr<uint8_t> owner, size_t size)
        : data_(owner.get()), size_(size), owner_(std::move(owner)) {}
    ~TPixelBuffer() { release(); }
    // A copy always has memory of its own.
    TPixelBuffer(const TPixelBuffer& other);
    TPixelBuffer& operator=(const TPixelBuffer& other);
    TPixelBuffer(TPixelBuffer&& other) noexcept
        : data_(std::exchange(other.data_, nullptr)),
          size_(std::exchange(other.size_, 0)),
          owner_(std::move(other.owner_)) {}
    TPixelBuffer& operator=(TPixelBuffer&& other) noexcept {
        if (this != &other) {
            release();
            data_ = std::exchange(other.data_, nullptr);
            size_ = std::exchange(other.size_, 0);
            owner_ = std::move(other.owner_);
        }
        return *this;
    }

    uint8_t* data() { return data_; }
    const uint8_t* data() const { return data_; }
    size_t size() const { return size_; }

  private:
    void release() noexcept {
        if (owner_)
            owner_.reset();
        else
            FreePixels(data_, size_);
    }

    uint8_t* data_ = nullptr;
    size_t size_ = 0;
    std::shared_ptr<uint8_t> owner_;
};

}  // namespace glimmo
