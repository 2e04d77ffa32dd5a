#include "dib/GmDIBMemory.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdlib>
#include <utility>

#include "toolkit/Exceptions.h"

namespace glimmo {

TDIBMemory::TDIBMemory(TDIBMemory&& other) noexcept
    : bits_(std::exchange(other.bits_, nullptr)),
      size_(std::exchange(other.size_, 0)),
      fd_(std::exchange(other.fd_, -1)),
      useFMO_(other.useFMO_) {}

TDIBMemory& TDIBMemory::operator=(TDIBMemory&& other) noexcept {
    if (this != &other) {
        Release();
        bits_ = std::exchange(other.bits_, nullptr);
        size_ = std::exchange(other.size_, 0);
        fd_ = std::exchange(other.fd_, -1);
        useFMO_ = other.useFMO_;
    }
    return *this;
}

TDIBMemory TDIBMemory::Get(uint64_t size, bool useFMO) {
    TDIBMemory memory;
    memory.useFMO_ = useFMO;
    if (size == 0) return memory;
    if (size > static_cast<uint64_t>(PTRDIFF_MAX)) throw EOutOfMemory("Out of memory");
    if (!useFMO) {
        memory.bits_ = static_cast<uint8_t*>(std::calloc(size, 1));
        if (memory.bits_ == nullptr) throw EOutOfMemory("Out of memory");
        memory.size_ = size;
        return memory;
    }
    memory.fd_ = memfd_create("glimmo-dib", MFD_CLOEXEC);
    if (memory.fd_ < 0 || ftruncate(memory.fd_, static_cast<off_t>(size)) != 0)
        throw EOutOfResources("GetMemory: Cannot Make File Mapping Object");
    // Populating the whole view at once costs one call instead of a fault per page.
    void* view =
        mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED | MAP_POPULATE, memory.fd_, 0);
    if (view == MAP_FAILED) throw EOutOfResources("GetMemory: Cannot Make View of File Map");
    memory.bits_ = static_cast<uint8_t*>(view);
    memory.size_ = size;
    return memory;
}

void TDIBMemory::Release() {
    if (fd_ >= 0) {
        // Both calls only fail for an address or descriptor this class never hands out.
        if (bits_ != nullptr) munmap(bits_, size_);
        close(fd_);
    } else {
        std::free(bits_);
    }
    bits_ = nullptr;
    size_ = 0;
    fd_ = -1;
}

}  // namespace glimmo
