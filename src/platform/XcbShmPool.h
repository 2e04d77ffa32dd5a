// Shared blocks that the X server writes screen pixels into.
//
// A grab lands in a free block of about the right size, and when another such block is
// left for the next grab, that very block becomes the bitmap's pixel memory: the capture
// costs the transfer and no copy. When the bitmap lets the block go, it comes back here
// still attached to the server. Otherwise the pixels are copied out and the block stays.
//
// New blocks are dear: the server faults in every page on its first write, far slower
// than a copy on the machines this runs on. So the pool lends only while it keeps a
// spare, adds one spare (unwritten, so it costs no memory yet) when nothing is lent, and
// limits the blocks lent out at once.
#pragma once

#include <xcb/xcb.h>

#include <cstddef>
#include <memory>
#include <vector>

#include "platform/XcbHandles.h"
#include "toolkit/PixelBuffer.h"

namespace glimmo {

class TShmPool : public std::enable_shared_from_this<TShmPool> {
  public:
    static constexpr size_t MaximumFree = 2;
    static constexpr size_t MaximumLent = 4;

    explicit TShmPool(xcb_connection_t* connection) : connection_(connection) {
        free_.reserve(MaximumFree + 1);
    }
    // Blocks still lent out are only released locally when they come back.
    ~TShmPool();
    TShmPool(const TShmPool&) = delete;
    TShmPool& operator=(const TShmPool&) = delete;

    // A free block of at least Size bytes that wastes at most a quarter of itself, one
    // already written by the server first, or a new one; null when the server does not
    // take it.
    std::shared_ptr<TShmSegment> Take(size_t size);
    // Gives back a block that was taken and not lent.
    void Return(std::shared_ptr<TShmSegment> segment) noexcept;
    // Whether a block just taken for Size bytes may be lent: another free block fits and
    // fewer than MaximumLent are out.
    bool CanLend(size_t size) const;
    // The first Size bytes of the block as pixel memory; the block returns to this pool
    // (or is released, if the pool is gone) when the memory is let go.
    TPixelBuffer Lend(std::shared_ptr<TShmSegment> segment, size_t size);
    // After a copy: with nothing lent out, adds a spare block of Size bytes so that the
    // next grab can be lent.
    void AddSpare(size_t size);

  private:
    size_t freeFitting(size_t size) const;

    xcb_connection_t* connection_;
    std::vector<std::shared_ptr<TShmSegment>> free_;  // oldest first
    size_t lent_ = 0;
};

}  // namespace glimmo
