// Pixel memory of a toolkit bitmap. Large blocks come from the page cache: a fresh block is
// zero pages, a kept one is zeroed only when asked, so a bitmap that is about to be
// overwritten (a screen grab) costs no extra pass.
#pragma once

#include <cstdint>
#include <cstring>
#include <utility>

#include "toolkit/PageCache.h"

namespace glimmo {

class TPixelBuffer {
  public:
    TPixelBuffer() = default;
    explicit TPixelBuffer(size_t size, TPageFill fill = TPageFill::Zero)
        : block_(TakePrivatePages(size, fill)), size_(size) {}
    ~TPixelBuffer() { ReleasePrivatePages(block_); }
    TPixelBuffer(const TPixelBuffer& other) : TPixelBuffer(other.size_, TPageFill::Overwrite) {
        if (size_ != 0) std::memcpy(block_.data, other.block_.data, size_);
    }
    TPixelBuffer& operator=(const TPixelBuffer& other) {
        if (this != &other) *this = TPixelBuffer(other);
        return *this;
    }
    TPixelBuffer(TPixelBuffer&& other) noexcept
        : block_(std::exchange(other.block_, {})), size_(std::exchange(other.size_, 0)) {}
    TPixelBuffer& operator=(TPixelBuffer&& other) noexcept {
        if (this != &other) {
            ReleasePrivatePages(block_);
            block_ = std::exchange(other.block_, {});
            size_ = std::exchange(other.size_, 0);
        }
        return *this;
    }

    uint8_t* data() { return block_.data; }
    const uint8_t* data() const { return block_.data; }
    size_t size() const { return size_; }

  private:
    TPageBlock block_;
    size_t size_ = 0;
};

}  // namespace glimmo
