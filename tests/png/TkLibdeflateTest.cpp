// libdeflate bands that other bands follow: reopened, they join with the next into one
// raw deflate stream that zlib inflates to the bytes that went in; what is no finished
// raw deflate stream is left alone.
#include <gtest/gtest.h>
#include <zlib.h>

#include <string>
#include <vector>

#include "png/TkLibdeflate.h"

namespace glimmo::test {
namespace {

std::vector<uint8_t> inflateRaw(const std::vector<uint8_t>& stream, size_t expected) {
    z_stream zs{};
    EXPECT_EQ(inflateInit2(&zs, -15), Z_OK);
    std::vector<uint8_t> out(expected + 16);
    zs.next_in = const_cast<Bytef*>(stream.data());
    zs.avail_in = static_cast<uInt>(stream.size());
    zs.next_out = out.data();
    zs.avail_out = static_cast<uInt>(out.size());
    EXPECT_EQ(inflate(&zs, Z_FINISH), Z_STREAM_END);
    EXPECT_EQ(zs.avail_in, 0u);  // nothing after the final block
    out.resize(zs.total_out);
    inflateEnd(&zs);
    return out;
}

// Text-like, noisy or flat bytes: the final block ends at every bit of its last byte
// across these, so each way of padding to the byte boundary comes up.
std::vector<uint8_t> sample(int kind, size_t size) {
    std::vector<uint8_t> bytes(size);
    uint32_t seed = static_cast<uint32_t>(kind) * 7919u + static_cast<uint32_t>(size);
    for (size_t i = 0; i < size; ++i) {
        seed = seed * 1103515245u + 12345u;
        bytes[i] = kind == 0   ? static_cast<uint8_t>("the quick brown fox "[i % 20])
                   : kind == 1 ? static_cast<uint8_t>(seed >> 24)
                               : static_cast<uint8_t>(i / 500);
    }
    return bytes;
}

TEST(TkLibdeflate, ReopenedBandsJoinIntoOneStream) {
    bool ownByte = false, sharedByte = false;
    for (int kind = 0; kind < 3; ++kind)
        for (size_t size : {1u, 7u, 100u, 1000u, 4099u, 70000u, 300001u})
            for (int level : {0, 1, 6, 12}) {
                SCOPED_TRACE(testing::Message()
                             << "kind " << kind << " size " << size << " level " << level);
                const auto first = sample(kind, size), second = sample(2 - kind, size / 3 + 1);
                const auto finished = LibdeflateBand(level, first.data(), first.size(), true);
                auto joined = LibdeflateBand(level, first.data(), first.size(), false);
                ASSERT_GE(joined.size(), finished.size() + 4);
                ASSERT_LE(joined.size(), finished.size() + 5);
                (joined.size() == finished.size() + 5 ? ownByte : sharedByte) = true;
                const auto last = LibdeflateBand(level, second.data(), second.size(), true);
                joined.insert(joined.end(), last.begin(), last.end());
                auto expected = first;
                expected.insert(expected.end(), second.begin(), second.end());
                ASSERT_EQ(inflateRaw(joined, expected.size()), expected);
            }
    EXPECT_TRUE(ownByte);
    EXPECT_TRUE(sharedByte);
}

TEST(TkLibdeflate, WhatIsNoFinishedStreamStaysAsItIs) {
    const auto bytes = sample(1, 5000);
    const auto whole = LibdeflateBand(6, bytes.data(), bytes.size(), true);
    const std::vector<std::vector<uint8_t>> cases = {
        {},
        std::vector<uint8_t>(whole.begin(), whole.begin() + whole.size() / 2),  // cut short
        [&] {  // bytes after the end
            auto longer = whole;
            longer.push_back(0x55);
            return longer;
        }(),
        {0xFF, 0xFF, 0xFF, 0xFF},  // an invalid block type
    };
    for (const auto& c : cases) {
        auto copy = c;
        EXPECT_FALSE(ReopenDeflateStream(copy));
        EXPECT_EQ(copy, c);
    }
}

}  // namespace
}  // namespace glimmo::test
