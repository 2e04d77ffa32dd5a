/*
 * Hands out, lends and recycles shared blocks: Take picks or makes a block, Lend makes it pixel
 * memory that Return gets back on release, and AddSpare tops up the free list while nothing is
 * lent.
 */
#include "platform/XcbShmPool.h"

#include <algorithm>

namespace glimmo {
namespace {

// Size() >= size is tested first so that the unsigned difference cannot wrap; a block of 1000
// bytes fits 800 (waste 200, at most 250) but not 700 (waste 300).
bool fits(const TShmSegment& segment, size_t size) {
    return segment.Size() >= size && segment.Size() - size <= segment.Size() / 4;
}

}  // namespace

TShmPool::~TShmPool() = default;

std::shared_ptr<TShmSegment> TShmPool::Take(size_t size) {
    auto best = free_.end();
    for (auto it = free_.begin(); it != free_.end(); ++it)
        if (fits(**it, size) && (best == free_.end() || (*it)->Written() > (*best)->Written()))
            best = it;
    if (best != free_.end()) {
        auto segment = std::move(*best);
        free_.erase(best);
        return segment;
    }
    auto segment = std::make_shared<TShmSegment>(connection_, size);
    if (!segment->Valid()) return nullptr;
    return segment;
}

void TShmPool::Return(std::shared_ptr<TShmSegment> segment) noexcept {
    free_.push_back(std::move(segment));  // never reallocates: room was reserved
    // Beyond MaximumFree the oldest block, at the front, is dropped.
    if (free_.size() > MaximumFree) free_.erase(free_.begin());
}

size_t TShmPool::freeFitting(size_t size) const {
    return static_cast<size_t>(std::count_if(free_.begin(), free_.end(),
                                             [&](const auto& free) { return fits(*free, size); }));
}

bool TShmPool::CanLend(size_t size) const {
    return lent_ < MaximumLent && freeFitting(size) > 0;
}

TPixelBuffer TShmPool::Lend(std::shared_ptr<TShmSegment> segment, size_t size) {
    uint8_t* data = segment->Data();
    std::weak_ptr<TShmPool> pool = weak_from_this();
    ++lent_;
    return TPixelBuffer::Lent(data, size, [segment, pool]() noexcept {
        if (auto owner = pool.lock()) {
            --owner->lent_;
            owner->Return(segment);
        } else {
            segment->Abandon();
        }
    });
}

void TShmPool::AddSpare(size_t size) {
    // Adds nothing while a block is lent out or while two fitting blocks are already free.
    if (lent_ != 0 || freeFitting(size) > 1) return;
    auto spare = std::make_shared<TShmSegment>(connection_, size);
    if (spare->Valid()) Return(std::move(spare));
}

}  // namespace glimmo
