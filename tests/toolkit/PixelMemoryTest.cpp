// Pixel memory of toolkit bitmaps: moves hand the memory over, new memory is blank, and a
// released picture's memory goes back to the system.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <memory>
#include <utility>
#include <vector>

#include "toolkit/Bitmap.h"
#include "toolkit/Exceptions.h"
#include "toolkit/PixelBuffer.h"

namespace glimmo {
namespace {

size_t residentBytes() {
    std::ifstream statm("/proc/self/statm");
    size_t total = 0, resident = 0;
    statm >> total >> resident;
    return resident * static_cast<size_t>(sysconf(_SC_PAGESIZE));
}

bool allZero(const TBitmap& bitmap) {
    const uint8_t* bits = bitmap.Bits();
    return std::all_of(bits, bits + size_t(bitmap.BytesPerLine()) * bitmap.Height(),
                       [](uint8_t b) { return b == 0; });
}

// Memory made elsewhere (a grab's shared segment): the bitmap reads it in place, goes on
// owning it through moves, gives it back once, and copies get memory of their own.
TEST(PixelMemory, ABitmapOverLentMemoryGivesItBackOnce) {
    std::vector<uint8_t> lent(4 * 5 * 3 + 7, 0);
    lent[4 * 5 + 4 * 2 + 2] = 255;  // the red of pixel (2, 1)
    int released = 0;
    auto owner = [&] {
        return std::shared_ptr<uint8_t>(lent.data(), [&](uint8_t*) { ++released; });
    };
    EXPECT_THROW(TBitmap(5, 3, pf32bit, TPixelBuffer(owner(), 4 * 5 * 3 - 1)),
                 EInvalidGraphicOperation);
    EXPECT_EQ(released, 1);
    const uint64_t blocks = PixelBlocksAllocated();
    {
        TBitmap bitmap(5, 3, pf32bit, TPixelBuffer(owner(), lent.size()));
        EXPECT_EQ(bitmap.Bits(), lent.data());
        EXPECT_EQ(bitmap.Pixel(2, 1), clRed);
        TBitmap moved(std::move(bitmap));
        const TBitmap copy(moved);
        EXPECT_NE(copy.Bits(), lent.data());
        EXPECT_EQ(PixelBlocksAllocated() - blocks, 1u);  // the copy's
        moved.SetSize(2, 2);                             // new memory; the lent goes
        EXPECT_EQ(released, 2);
        EXPECT_EQ(copy.Pixel(2, 1), clRed);
    }
    EXPECT_EQ(released, 2);
}

TEST(PixelMemory, MovingABitmapKeepsItsMemory) {
    TBitmap source(1921, 1081, pf8bit);  // odd width: padded rows
    source.SetPixel(1920, 1080, clRed);
    source.SetTransparentColor(clRed);
    const uint8_t* pixels = source.Bits();
    const HPALETTE palette = source.Palette();
    const uint64_t blocks = PixelBlocksAllocated();

    TBitmap moved(std::move(source));
    TBitmap target(3, 3, pf32bit);
    int changes = 0;
    target.OnChange = [&](TGraphic*) { ++changes; };
    const uint64_t afterTarget = PixelBlocksAllocated();
    target = std::move(moved);

    EXPECT_EQ(afterTarget - blocks, 1u);  // the target's own 3x3, nothing for the moves
    EXPECT_EQ(PixelBlocksAllocated(), afterTarget);
    EXPECT_EQ(target.Bits(), pixels);
    EXPECT_EQ(target.Width(), 1921);
    EXPECT_EQ(target.PixelFormat(), pf8bit);
    EXPECT_EQ(target.Palette(), palette);
    EXPECT_EQ(target.Pixel(1920, 1080), clRed);
    EXPECT_EQ(target.TransparentColor(), clRed);
    // NOLINTNEXTLINE(bugprone-use-after-move): what a move leaves behind is checked here
    for (const TBitmap* empty : {&source, &moved}) {
        EXPECT_TRUE(empty->Empty());
        EXPECT_EQ(empty->Bits(), nullptr);
    }
    target.SetPixel(0, 0, clRed);
    target.Changed();
    EXPECT_EQ(changes, 1);  // the target keeps its own handlers
}

TEST(PixelMemory, ANewBitmapNeverShowsThePixelsOfAnOldOne) {
    for (const int width : {17, 1024}) {  // from the heap and mapped
        {
            TBitmap old(width, 768, pf32bit);
            std::memset(old.Bits(), 0xCD, size_t(old.BytesPerLine()) * old.Height());
        }
        TBitmap fresh(width, 768, pf32bit);
        EXPECT_TRUE(allZero(fresh)) << width;
        fresh.SetSize(width + 3, 770);
        EXPECT_TRUE(allZero(fresh)) << width;
    }
}

TEST(PixelMemory, AReleasedPictureGivesItsMemoryBack) {
    const size_t before = residentBytes();
    auto picture = std::make_unique<TBitmap>(3840, 2160, pf32bit);
    std::memset(picture->Bits(), 1, size_t(picture->BytesPerLine()) * picture->Height());
    EXPECT_GT(residentBytes(), before + (30u << 20));
    picture.reset();
    EXPECT_LT(residentBytes(), before + (4u << 20));
}

}  // namespace
}  // namespace glimmo
