// The cache of released pixel blocks: reuse of about the same size, zeroing on request,
// limits, and bitmaps and DIB-sized blocks that never see stale pixels.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "toolkit/Bitmap.h"
#include "toolkit/PageCache.h"

namespace glimmo {
namespace {

constexpr size_t MB = size_t{1} << 20;

// The cache is a single process-wide instance. Clearing it around each test keeps blocks released
// by other tests from being handed out here.
class PageCacheTest : public ::testing::Test {
  protected:
    void SetUp() override { cache.Clear(); }
    void TearDown() override { cache.Clear(); }
    TPageCache& cache = TPageCache::Instance();
};

bool allZero(const uint8_t* data, size_t size) {
    return std::all_of(data, data + size, [](uint8_t b) { return b == 0; });
}

// Each case starts from an empty cache, so an equal address can only come from the one block just
// released.
TEST_F(PageCacheTest, ReusesAReleasedBlockOfAboutTheSameSize) {
    struct Case {
        size_t released, requested;
        bool reused;
    } cases[] = {
        {4 * MB, 4 * MB, true},
        {4 * MB, 3 * MB + MB / 2, true},  // an eighth wasted
        {4 * MB, 2 * MB, false},          // half of it would be wasted
        {4 * MB, 5 * MB, false},          // too small
    };
    for (const auto& c : cases) {
        cache.Clear();
        TPageBlock block = TakePrivatePages(c.released, TPageFill::Zero);
        uint8_t* const data = block.data;
        ReleasePrivatePages(block);
        TPageBlock again = TakePrivatePages(c.requested, TPageFill::Zero);
        EXPECT_EQ(again.data == data, c.reused) << c.released << " -> " << c.requested;
        ReleasePrivatePages(again);
    }
}

TEST_F(PageCacheTest, AReusedBlockIsZeroedOnlyWhenAskedFor) {
    TPageBlock block = TakePrivatePages(2 * MB, TPageFill::Zero);
    // 0xAB marks the old contents. Overwrite hands the block back with them still in place, while
    // Zero clears all 2 MB.
    std::memset(block.data, 0xAB, 2 * MB);
    ReleasePrivatePages(block);
    TPageBlock overwrite = TakePrivatePages(2 * MB, TPageFill::Overwrite);
    ASSERT_EQ(overwrite.data, block.data);
    EXPECT_EQ(overwrite.data[2 * MB - 1], 0xAB);
    ReleasePrivatePages(overwrite);
    TPageBlock zero = TakePrivatePages(2 * MB, TPageFill::Zero);
    ASSERT_EQ(zero.data, block.data);
    EXPECT_TRUE(allZero(zero.data, 2 * MB));
    ReleasePrivatePages(zero);
}

TEST_F(PageCacheTest, SmallBlocksAndOtherKindsAreNotHandedOut) {
    // Half a megabyte is released without being kept, so the cache holds no bytes afterwards.
    TPageBlock small = TakePrivatePages(MB / 2, TPageFill::Zero);
    ReleasePrivatePages(small);
    EXPECT_EQ(cache.KeptBytes(), 0u);
    TPageBlock shared = MapPrivatePages(2 * MB);
    shared.kind = TPageKind::Shared;  // stands for a memory file here
    cache.Give(shared);
    // Blocks are matched by kind. A Private request is not served by the Shared block, and a
    // Shared request then gets that block back.
    EXPECT_FALSE(cache.Take(2 * MB, TPageKind::Private, TPageFill::Zero));
    EXPECT_TRUE(cache.Take(2 * MB, TPageKind::Shared, TPageFill::Zero).data == shared.data);
    UnmapPages(shared);
}

TEST_F(PageCacheTest, KeepsTheNewestBlocksWithinItsLimits) {
    std::vector<TPageBlock> blocks;
    // Three more 1 MB blocks than the block limit are released, and only MaximumKeptBlocks of them
    // stay. A single block larger than the byte limit must then not push the total above that
    // limit.
    for (size_t i = 0; i < TPageCache::MaximumKeptBlocks + 3; ++i)
        blocks.push_back(TakePrivatePages(MB, TPageFill::Overwrite));
    for (const TPageBlock& block : blocks) ReleasePrivatePages(block);
    EXPECT_EQ(cache.KeptBytes(), TPageCache::MaximumKeptBlocks * MB);
    const size_t huge = TPageCache::MaximumKeptBytes + MB;
    ReleasePrivatePages(TakePrivatePages(huge, TPageFill::Overwrite));
    EXPECT_LE(cache.KeptBytes(), TPageCache::MaximumKeptBytes);
}

TEST_F(PageCacheTest, ANewBitmapNeverShowsThePixelsOfAnOldOne) {
    {
        TBitmap old(1024, 768, pf32bit);
        std::memset(old.Bits(), 0xCD, static_cast<size_t>(old.BytesPerLine()) * old.Height());
    }
    TBitmap fresh(1024, 768, pf32bit);
    EXPECT_TRUE(allZero(fresh.Bits(), static_cast<size_t>(fresh.BytesPerLine()) * fresh.Height()));
    TBitmap copy(fresh);
    EXPECT_TRUE(allZero(copy.Bits(), static_cast<size_t>(copy.BytesPerLine()) * copy.Height()));
}

}  // namespace
}  // namespace glimmo
