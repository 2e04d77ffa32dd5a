/*
 * Hands out large pixel blocks, reusing released ones before mapping fresh pages. TakePrivatePages
 * sends small requests to the heap and large ones first to the cache's Take, then to
 * MapPrivatePages; ReleasePrivatePages routes a block back to free or to Give by its capacity. The
 * cache keeps its blocks in one mutex-guarded list, oldest first, and trims it to its byte and
 * count limits by unmapping from the front.
 */
#include "toolkit/PageCache.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "toolkit/Exceptions.h"

namespace glimmo {
namespace {

bool fits(const TPageBlock& block, size_t size, TPageKind kind) {
    // Example: a 4 MiB block fits requests from 3 MiB to 4 MiB, since 3 MiB leaves 1 MiB spare,
    // exactly a quarter.
    return block.kind == kind && block.capacity >= size &&
           block.capacity - size <= block.capacity / 4;
}

size_t roundToPages(size_t size) {
    const size_t page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
    // Rounds up to whole pages: with 4096-byte pages, 5000 becomes 8192.
    return (size + page - 1) / page * page;
}

}  // namespace

TPageCache& TPageCache::Instance() {
    // Never destroyed: pictures held by other static objects may be released after the
    // end of main, and the system takes the kept blocks back at exit anyway.
    static TPageCache* const cache = new TPageCache;
    return *cache;
}

TPageBlock TPageCache::Take(size_t size, TPageKind kind, TPageFill fill) {
    TPageBlock block;
    {
        std::lock_guard lock(mutex_);
        auto best = kept_.end();
        for (auto it = kept_.begin(); it != kept_.end(); ++it)
            if (fits(*it, size, kind) && (best == kept_.end() || it->capacity < best->capacity))
                best = it;
        if (best == kept_.end()) return block;
        block = *best;
        kept_.erase(best);
        keptBytes_ -= block.capacity;
    }
    // Only the first Size bytes are zeroed, and outside the lock so other threads are not held up;
    // the rest keeps what the previous owner wrote.
    if (fill == TPageFill::Zero) std::memset(block.data, 0, size);
    return block;
}

TPageCache::TPageCache() {
    // The spare slot lets Give push before trimming without reallocating, so the push cannot throw
    // inside a noexcept function.
    kept_.reserve(MaximumKeptBlocks + 1);
}

void TPageCache::Give(TPageBlock block) noexcept {
    if (!block) return;
    if (block.capacity < (block.kind == TPageKind::Shared ? MinimumSharedBlock : MinimumBlock)) {
        UnmapPages(block);
        return;
    }
    std::lock_guard lock(mutex_);
    kept_.push_back(block);  // never reallocates: room for one more than the limit
    keptBytes_ += block.capacity;
    // A block larger than MaximumKeptBytes ends up evicting everything, itself included, leaving
    // the count at zero.
    while (keptBytes_ > MaximumKeptBytes || kept_.size() > MaximumKeptBlocks) {
        UnmapPages(kept_.front());
        keptBytes_ -= kept_.front().capacity;
        kept_.erase(kept_.begin());
    }
}

void TPageCache::Clear() {
    std::lock_guard lock(mutex_);
    for (const TPageBlock& old : kept_) UnmapPages(old);
    kept_.clear();
    keptBytes_ = 0;
}

size_t TPageCache::KeptBytes() const {
    std::lock_guard lock(mutex_);
    return keptBytes_;
}

TPageBlock MapPrivatePages(size_t size) {
    const size_t capacity = roundToPages(size);
    // Populating the whole block in one call costs a fraction of a fault per page.
    void* view = mmap(nullptr, capacity, PROT_READ | PROT_WRITE,
                      MAP_PRIVATE | MAP_ANONYMOUS | MAP_POPULATE, -1, 0);
    if (view == MAP_FAILED) return {};
    return {static_cast<uint8_t*>(view), capacity, -1, TPageKind::Private};
}

void UnmapPages(const TPageBlock& block) noexcept {
    // Both calls only fail for an address or descriptor that was never handed out.
    if (block.data != nullptr) munmap(block.data, block.capacity);
    if (block.fd >= 0) close(block.fd);
}

TPageBlock TakePrivatePages(size_t size, TPageFill fill) {
    if (size == 0) return {};
    // Heap blocks carry capacity equal to a size below MinimumBlock, while mapped ones are at
    // least MinimumBlock, which is how ReleasePrivatePages tells them apart.
    if (size < TPageCache::MinimumBlock) {
        auto* data = static_cast<uint8_t*>(fill == TPageFill::Zero ? std::calloc(size, 1)
                                                                   : std::malloc(size));
        if (data == nullptr) throw EOutOfMemory("Out of memory");
        return {data, size, -1, TPageKind::Private};
    }
    TPageBlock block = TPageCache::Instance().Take(size, TPageKind::Private, fill);
    // Fresh anonymous pages read as zero, so either fill is met without a memset.
    if (!block) block = MapPrivatePages(size);
    if (!block) throw EOutOfMemory("Out of memory");
    return block;
}

void ReleasePrivatePages(const TPageBlock& block) noexcept {
    if (!block) return;
    if (block.capacity < TPageCache::MinimumBlock)
        std::free(block.data);
    else
        TPageCache::Instance().Give(block);
}

}  // namespace glimmo
