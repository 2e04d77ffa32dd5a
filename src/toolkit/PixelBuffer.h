// Zero-filled pixel memory from calloc. Large blocks come straight from fresh zero pages,
// so a bitmap that is about to be overwritten (a screen grab) costs no extra pass.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "toolkit/Exceptions.h"

namespace glimmo {

class TPixelBuffer {
public:
    TPixelBuffer() = default;
    explicit TPixelBuffer(size_t size) : data_(allocate(size)), size_(size) {}
    TPixelBuffer(const TPixelBuffer& other) : TPixelBuffer(other.size_) {
        if (size_ != 0) std::memcpy(data_.get(), other.data_.get(), size_);
    }
    TPixelBuffer& operator=(const TPixelBuffer& other) {
        if (this != &other) *this = TPixelBuffer(other);
        return *this;
    }
    TPixelBuffer(TPixelBuffer&&) noexcept = default;
    TPixelBuffer& operator=(TPixelBuffer&&) noexcept = default;

    uint8_t* data() { return data_.get(); }
    const uint8_t* data() const { return data_.get(); }
    size_t size() const { return size_; }

private:
    struct Free {
        void operator()(uint8_t* p) const { std::free(p); }
    };
    static uint8_t* allocate(size_t size) {
        if (size == 0) return nullptr;
        auto* p = static_cast<uint8_t*>(std::calloc(size, 1));
        if (p == nullptr) throw EOutOfMemory("Out of memory");
        return p;
    }
    std::unique_ptr<uint8_t, Free> data_;
    size_t size_ = 0;
};

}  // namespace glimmo
