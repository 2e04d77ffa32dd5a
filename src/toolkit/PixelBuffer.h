// Pixel memory of a toolkit bitmap. Large blocks come from the page cache: a fresh block is
// zero pages, a kept one is zeroed only when asked, so a bitmap that is about to be
// overwritten (a screen grab) costs no extra pass. A buffer may also hold memory lent by
// its owner (a block the X server has just written a grab into), which goes back to that
// owner when the buffer lets it go.
#pragma once

#include <cstdint>
#include <cstring>
#include <functional>
#include <utility>

#include "toolkit/PageCache.h"

namespace glimmo {

class TPixelBuffer {
  public:
    TPixelBuffer() = default;
    explicit TPixelBuffer(size_t size, TPageFill fill = TPageFill::Zero)
        : block_(TakePrivatePages(size, fill)), size_(size) {}
    // Size bytes at Data, owned by somebody else; GiveBack runs once, when this buffer
    // (or the buffer it was moved to) lets them go. It must not throw.
    static TPixelBuffer Lent(uint8_t* data, size_t size, std::function<void()> giveBack) {
        TPixelBuffer buffer;
        buffer.block_.data = data;
        buffer.size_ = size;
        buffer.giveBack_ = std::move(giveBack);
        return buffer;
    }
    ~TPixelBuffer() { release(); }
    // A copy always has memory of its own.
    TPixelBuffer(const TPixelBuffer& other) : TPixelBuffer(other.size_, TPageFill::Overwrite) {
        if (size_ != 0) std::memcpy(block_.data, other.block_.data, size_);
    }
    TPixelBuffer& operator=(const TPixelBuffer& other) {
        if (this != &other) *this = TPixelBuffer(other);
        return *this;
    }
    TPixelBuffer(TPixelBuffer&& other) noexcept
        : block_(std::exchange(other.block_, {})),
          size_(std::exchange(other.size_, 0)),
          giveBack_(std::exchange(other.giveBack_, nullptr)) {}
    TPixelBuffer& operator=(TPixelBuffer&& other) noexcept {
        if (this != &other) {
            release();
            block_ = std::exchange(other.block_, {});
            size_ = std::exchange(other.size_, 0);
            giveBack_ = std::exchange(other.giveBack_, nullptr);
        }
        return *this;
    }

    uint8_t* data() { return block_.data; }
    const uint8_t* data() const { return block_.data; }
    size_t size() const { return size_; }

  private:
    void release() noexcept {
        if (giveBack_)
            std::exchange(giveBack_, nullptr)();
        else
            ReleasePrivatePages(block_);
        block_ = {};
        size_ = 0;
    }

    TPageBlock block_;
    size_t size_ = 0;
    std::function<void()> giveBack_;
};

}  // namespace glimmo
