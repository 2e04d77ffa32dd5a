// Large blocks of pixel memory, and a small cache of released ones.
//
// New pages cost more than the pixels they hold: the kernel faults in and zeroes a fresh
// megabyte in 0.3 to 3 ms on the virtual machines this program runs on, while a pass
// over a megabyte already in memory takes about 0.04 ms. A capture tool makes and drops
// pictures of the same few sizes all day (screen grabs and their 24-, 8- and 1-bit
// forms), so the blocks of released pictures are kept for the next picture of about the
// same size. Small blocks are left to the heap, which reuses them anyway.
#pragma once

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <vector>

namespace glimmo {

// Private blocks are anonymous pages of this process; shared blocks are a memory file
// mapped shared, so that a drawing surface can be laid over the very same pages.
enum class TPageKind { Private, Shared };

// Zero: every byte reads 0. Overwrite: the caller writes every byte before reading any.
enum class TPageFill { Zero, Overwrite };

struct TPageBlock {
    uint8_t* data = nullptr;
    size_t capacity = 0;  // bytes mapped
    int fd = -1;          // the memory file of a shared block, else -1
    TPageKind kind = TPageKind::Private;

    explicit operator bool() const { return data != nullptr; }
};

class TPageCache {
  public:
    // Private memory below this size comes from the heap and never reaches the cache.
    static constexpr size_t MinimumBlock = size_t{1} << 20;
    // Shared blocks are kept from this size on: every new memory file costs a few system
    // calls, whatever its size.
    static constexpr size_t MinimumSharedBlock = size_t{64} << 10;
    static constexpr size_t MaximumKeptBytes = size_t{160} << 20;
    static constexpr size_t MaximumKeptBlocks = 8;

    static TPageCache& Instance();

    // The smallest kept block of this kind that holds Size bytes without wasting more
    // than a quarter of it, filled as asked; an empty block when there is none.
    TPageBlock Take(size_t size, TPageKind kind, TPageFill fill);
    // Keeps the block for a later Take; a block below the minimum of its kind, and the
    // oldest kept blocks when the cache is over its limits, go back to the system.
    void Give(TPageBlock block) noexcept;
    // Returns every kept block to the system.
    void Clear();
    size_t KeptBytes() const;

  private:
    TPageCache();

    mutable std::mutex mutex_;
    std::vector<TPageBlock> kept_;  // oldest first
    size_t keptBytes_ = 0;
};

// Fresh private pages, all zero, or an empty block when the system has none.
TPageBlock MapPrivatePages(size_t size);
// Unmaps a block (and closes its memory file) at once.
void UnmapPages(const TPageBlock& block) noexcept;

// Private pixel memory of Size bytes: from the heap when small, otherwise a kept or
// fresh block. Raises EOutOfMemory when none can be had.
TPageBlock TakePrivatePages(size_t size, TPageFill fill);
// Gives memory from TakePrivatePages back (to the heap or to the cache).
void ReleasePrivatePages(const TPageBlock& block) noexcept;

}  // namespace glimmo
