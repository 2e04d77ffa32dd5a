// Palette expansion to 24 bits: the row kernel and the conversions that use it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <random>
#include <vector>

#include "dib/GmDIBConvert.h"
#include "dib/GmDIBExpandKernel.h"

namespace glimmo::test {
namespace {

std::array<TRGBQuad, 256> randomColors(std::mt19937& random) {
    std::array<TRGBQuad, 256> colors;
    // The reserved byte is set as well: it must never reach the pixels.
    for (TRGBQuad& c : colors)
        c = {static_cast<uint8_t>(random()), static_cast<uint8_t>(random()),
             static_cast<uint8_t>(random()), static_cast<uint8_t>(random() | 1)};
    return colors;
}

// Counts cover empty, tiny and sizes just around multiples of 64, so every block and tail length
// is exercised.
TEST(GmDIBExpand, KernelMatchesPerPixelLookupAndStopsAtTheEnd) {
    constexpr size_t Guard = 67;  // also puts the output off any vector alignment
    constexpr uint8_t Fill = 0xA5;
    std::mt19937 random(8024);
    const std::array<TRGBQuad, 256> colors = randomColors(random);
    const TPaletteExpander expander(colors.data());
    for (size_t count : {0, 1, 2, 3, 4, 5, 63, 64, 65, 127, 128, 191, 192, 193, 1000, 1920}) {
        SCOPED_TRACE(testing::Message() << "count " << count);
        // The input starts at indices[1], one byte past the allocation, so the kernel reads an
        // unaligned source too.
        std::vector<uint8_t> indices(count + 1), expected;
        for (uint8_t& index : indices) index = static_cast<uint8_t>(random());
        for (size_t i = 0; i < count; ++i) {
            const TRGBQuad& c = colors[indices[i + 1]];
            expected.insert(expected.end(), {c.rgbBlue, c.rgbGreen, c.rgbRed});
        }
        // Fill bytes of Guard length on both sides must stay untouched, proving the kernel writes
        // exactly 3 * count bytes.
        std::vector<uint8_t> out(Guard + 3 * count + Guard, Fill);
        expander.Expand(indices.data() + 1, out.data() + Guard, count);
        EXPECT_TRUE(std::equal(expected.begin(), expected.end(), out.begin() + Guard));
        EXPECT_EQ(std::count(out.begin(), out.begin() + Guard, Fill), Guard);
        EXPECT_EQ(std::count(out.end() - Guard, out.end(), Fill), Guard);
    }
}

// Each palette depth is expanded to 24 bits and compared pixel by pixel with a direct table
// lookup.
TEST(GmDIBExpand, IndexedRowsBecomeTheirColoursWithZeroPadding) {
    struct Case {
        int bits;
        TConvertRoutine convert;
    };
    const Case cases[] = {{1, Convert1BitRGBToTrueColor},
                          {4, Convert4BitRGBToTrueColor},
                          {8, Convert8BitRGBToTrueColor}};
    std::mt19937 random(1337);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bits);
        TDIBRecord source;
        source.Header.biWidth = 131;  // two vectors and a tail, 3 bytes of padding
        // A negative height stores rows top-down, so Row(y) is picture row y in both source and
        // result.
        source.Header.biHeight = -3;
        source.Header.biBitCount = static_cast<uint16_t>(c.bits);
        source.Colors = randomColors(random);
        source.Memory = TDIBMemory::Get(source.Stride() * 3);
        // Random bytes fill the source rows, padding included, so any use of padding bits would
        // show in the output.
        for (size_t i = 0; i < source.Memory.Size(); ++i)
            source.Memory.Bits()[i] = static_cast<uint8_t>(random());

        const TDIBRecord result = c.convert(source, TConvertContext{});
        ASSERT_EQ(result.Header.biBitCount, 24);
        // The colour table is carried over unchanged to the 24-bit result.
        EXPECT_EQ(result.Colors, source.Colors);
        for (int32_t y = 0; y < 3; ++y) {
            const uint8_t* row = result.Row(y);
            for (int32_t x = 0; x < source.Width(); ++x) {
                const TRGBQuad& color = source.Colors[PixelIndex(source.Row(y), x, c.bits)];
                const uint8_t* pixel = row + ptrdiff_t{3} * x;
                ASSERT_EQ((TRGBQuad{pixel[0], pixel[1], pixel[2], 0}),
                          (TRGBQuad{color.rgbBlue, color.rgbGreen, color.rgbRed, 0}))
                    << "pixel " << x << ", row " << y;
            }
            // The bytes between the last pixel and the row's stride must all be zero.
            EXPECT_TRUE(std::all_of(row + ptrdiff_t{3} * source.Width(), row + result.Stride(),
                                    [](uint8_t b) { return b == 0; }));
        }
    }
}

}  // namespace
}  // namespace glimmo::test
