#include "toolkit/PixelBuffer.h"

#include <sys/mman.h>

#include <atomic>
#include <cstdlib>
#include <cstring>

#include "toolkit/Exceptions.h"

namespace glimmo {
namespace {

// glibc's own threshold for mapping a block by itself, before it starts raising it.
constexpr size_t MappedFrom = size_t{128} << 10;

std::atomic<uint64_t> blocksAllocated{0};

}  // namespace

uint8_t* AllocatePixels(size_t size) {
    if (size == 0) return nullptr;
    void* data = nullptr;
    if (size < MappedFrom) {
        data = std::calloc(size, 1);
    } else {
        // Fresh anonymous pages read as zero. Populating them in one call costs far less
        // than a fault per page when the pixels are written right after (a screen grab).
        data = mmap(nullptr, size, PROT_READ | PROT_WRITE,
                    MAP_PRIVATE | MAP_ANONYMOUS | MAP_POPULATE, -1, 0);
        if (data == MAP_FAILED) data = nullptr;
    }
    if (data == nullptr) throw EOutOfMemory("Out of memory");
    blocksAllocated.fetch_add(1, std::memory_order_relaxed);
    return static_cast<uint8_t*>(data);
}

void FreePixels(uint8_t* data, size_t size) noexcept {
    if (data == nullptr) return;
    if (size < MappedFrom)
        std::free(data);
    else
        munmap(data, size);  // fails only for an address that was never handed out
}

uint64_t PixelBlocksAllocated() {
    return blocksAllocated.load(std::memory_order_relaxed);
}

TPixelBuffer::TPixelBuffer(const TPixelBuffer& other) : TPixelBuffer(other.size_) {
    if (size_ != 0) std::memcpy(data_, other.data_, size_);
}

TPixelBuffer& TPixelBuffer::operator=(const TPixelBuffer& other) {
    if (this != &other) *this = TPixelBuffer(other);
    return *this;
}

}  // namespace glimmo
