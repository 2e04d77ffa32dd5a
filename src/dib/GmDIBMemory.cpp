#include "dib/GmDIBMemory.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <utility>

#include "toolkit/Exceptions.h"

namespace glimmo {
namespace {

// A fresh memory file of Size bytes mapped shared; its pages are zero.
TPageBlock mapSharedPages(size_t size) {
    TPageBlock block;
    block.kind = TPageKind::Shared;
    block.fd = memfd_create("glimmo-dib", MFD_CLOEXEC);
    if (block.fd < 0 || ftruncate(block.fd, static_cast<off_t>(size)) != 0) {
        UnmapPages(block);
        throw EOutOfResources("GetMemory: Cannot Make File Mapping Object");
    }
    // Populating the whole view at once costs one call instead of a fault per page.
    void* view =
        mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED | MAP_POPULATE, block.fd, 0);
    if (view == MAP_FAILED) {
        UnmapPages(block);
        throw EOutOfResources("GetMemory: Cannot Make View of File Map");
    }
    block.data = static_cast<uint8_t*>(view);
    block.capacity = size;
    return block;
}

}  // namespace

TDIBMemory::TDIBMemory(TDIBMemory&& other) noexcept
    : block_(std::exchange(other.block_, {})),
      size_(std::exchange(other.size_, 0)),
      useFMO_(other.useFMO_) {}

TDIBMemory& TDIBMemory::operator=(TDIBMemory&& other) noexcept {
    if (this != &other) {
        Release();
        block_ = std::exchange(other.block_, {});
        size_ = std::exchange(other.size_, 0);
        useFMO_ = other.useFMO_;
    }
    return *this;
}

TDIBMemory TDIBMemory::Get(uint64_t size, bool useFMO, TPageFill fill) {
    TDIBMemory memory;
    memory.useFMO_ = useFMO;
    if (size == 0) return memory;
    if (size > static_cast<uint64_t>(PTRDIFF_MAX)) throw EOutOfMemory("Out of memory");
    if (!useFMO) {
        memory.block_ = TakePrivatePages(size, fill);
    } else {
        memory.block_ = TPageCache::Instance().Take(size, TPageKind::Shared, fill);
        if (!memory.block_) memory.block_ = mapSharedPages(size);
    }
    memory.size_ = size;
    return memory;
}

void TDIBMemory::Release() noexcept {
    if (block_.kind == TPageKind::Shared)
        TPageCache::Instance().Give(block_);
    else
        ReleasePrivatePages(block_);
    block_ = {};
    size_ = 0;
}

}  // namespace glimmo
