// The key-colour test of the plain conversion to one bit.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "dib/GmDIBKeyColor.h"

namespace glimmo::test {
namespace {

TEST(GmDIBKeyColor, MarksExactlyTheKeyPixelsAndStopsAtTheEnd) {
    constexpr size_t Guard = 9;
    constexpr uint8_t Fill = 0xA5;
    const uint8_t key[3] = {10, 20, 30};
    // Pixels that differ from the key in one channel only must stay black.
    const uint8_t near[][3] = {
        {10, 20, 30}, {11, 20, 30}, {10, 21, 30}, {10, 20, 31}, {30, 20, 10}};
    std::mt19937 random(77);
    for (size_t count : {0, 1, 7, 8, 9, 63, 64, 65, 127, 128, 200, 1921}) {
        SCOPED_TRACE(testing::Message() << "count " << count);
        std::vector<uint8_t> pixels;
        std::vector<uint8_t> expected((count + 7) / 8, 0);
        for (size_t x = 0; x < count; ++x) {
            const uint8_t* pixel = near[random() % 5];
            pixels.insert(pixels.end(), pixel, pixel + 3);
            if (pixel == near[0]) expected[x / 8] |= static_cast<uint8_t>(0x80 >> (x % 8));
        }
        std::vector<uint8_t> out(expected.size() + Guard, Fill);
        MarkKeyColor(pixels.data(), count, key, out.data());
        EXPECT_TRUE(std::equal(expected.begin(), expected.end(), out.begin()));
        EXPECT_EQ(std::count(out.begin() + expected.size(), out.end(), Fill), Guard);
    }
}

}  // namespace
}  // namespace glimmo::test
