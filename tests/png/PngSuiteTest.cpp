// PngSuite conformance: every valid file decodes to the pixels Qt's PNG reader gives
// (after the bitmap format conversions of the reader); each corrupt x file ends in EGmPNG
// with the message that names its fault.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>

#include "png/GmPNG.h"
#include "support/PngTestSupport.h"

namespace glimmo::test {
namespace {

const std::string SuiteDir = std::string(GLIMMO_TEST_DATA) + "/pngsuite";

std::vector<std::string> suiteFiles() {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(SuiteDir))
        if (entry.path().extension() == ".png") names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

class PngSuite : public testing::TestWithParam<std::string> {};

// No careful decoder accepts any of these: each breaks a rule the picture depends on.
const std::map<std::string, std::string> CorruptFiles = {
    {"xc1n0g08.png", "Read Header(PNG): Error ColorType"},  // colour type 1
    {"xc9n2c08.png", "Read Header(PNG): Error ColorType"},  // colour type 9
    {"xcrn0g04.png", "PNG LoadStream: Not PNG Format"},     // CR LF turned into CR CR LF
    {"xcsn0g01.png", "PNG LoadStream: CRC error in IDAT chunk"},
    {"xd0n2c08.png", "Read Header(PNG): Error BitDepth"},  // bit depth 0
    {"xd3n2c08.png", "Read Header(PNG): Error BitDepth"},  // bit depth 3
    {"xd9n2c08.png", "Read Header(PNG): Error BitDepth"},  // bit depth 99
    {"xdtn0g01.png", "PNG LoadStream: No image data"},     // no IDAT at all
    {"xhdn0g08.png", "PNG LoadStream: CRC error in IHDR chunk"},
    {"xlfn0g04.png", "PNG LoadStream: Not PNG Format"},  // CR LF turned into LF
    {"xs1n0g01.png", "PNG LoadStream: Not PNG Format"},  // signature bytes damaged
    {"xs2n0g01.png", "PNG LoadStream: Not PNG Format"},
    {"xs4n0g01.png", "PNG LoadStream: Not PNG Format"},
    {"xs7n0g01.png", "PNG LoadStream: Not PNG Format"},
};

bool near(int a, int b, int tolerance) {
    return std::abs(a - b) <= tolerance;
}

TEST_P(PngSuite, DecodesLikeQt) {
    const std::string name = GetParam();
    const auto bytes = ReadFileBytes(SuiteDir + "/" + name);
    auto streamPtr = StreamOf(bytes);
    TMemoryStream& stream = *streamPtr;
    TGmPNG png;
    if (name[0] == 'x') {
        ASSERT_EQ(CorruptFiles.count(name), 1u) << "a corrupt file without an expectation";
        std::string error;
        try {
            png.LoadFromStream(stream);
        } catch (const EGmPNG& e) {
            error = e.what();
        }
        EXPECT_EQ(error, CorruptFiles.at(name));
        return;
    }
    ASSERT_NO_THROW(png.LoadFromStream(stream));
    if (name == "tbbn2c16.png" || name == "tbgn2c16.png") {
        // Qt mangles 16-bit RGB with a tRNS key; checked against the file's own samples.
        EXPECT_EQ(png.Image->Pixel(10, 2), 0xFFFFFF);
        EXPECT_EQ(png.Image->Pixel(14, 2), 0xE3E3E3);
        EXPECT_EQ(png.TransparentColor(), 0xFFFFFF);
        return;
    }
    const QtPicture qt = DecodeWithQt(bytes);
    ASSERT_EQ(png.Width(), qt.width);
    ASSERT_EQ(png.Height(), qt.height);
    const int tolerance = png.FileBitDepth == 16 ? 1 : 0;
    for (int y = 0; y < qt.height; ++y)
        for (int x = 0; x < qt.width; ++x) {
            const uint32_t pixel = qt.argb[y * qt.width + x];
            const int alpha = static_cast<int>(pixel >> 24);
            if (png.HasMask) {
                ASSERT_TRUE(near(255 - png.Mask->ScanLine(y)[x], alpha, tolerance))
                    << x << "," << y;
            }
            const TColor c = png.Image->Pixel(x, y);
            // A tRNS key colour: ours marks the colour; Qt makes the pixel transparent (and,
            // for 16-bit files, blends some key pixels unevenly).
            const TColor key = png.TransparentColor();
            if (!png.HasMask && (key & 0x01000000) == 0 && c == key) continue;
            if (alpha < 255 && !png.HasMask && (key & 0x01000000) == 0) {
                ADD_FAILURE() << "transparent in Qt, not the key colour " << x << "," << y;
            }
            if (alpha < 255 && !png.HasMask) continue;
            if (alpha == 0) continue;
            ASSERT_TRUE(near(GetRValue(c), int(pixel >> 16 & 255), tolerance) &&
                        near(GetGValue(c), int(pixel >> 8 & 255), tolerance) &&
                        near(GetBValue(c), int(pixel & 255), tolerance))
                << x << "," << y << " ours " << std::hex << c << " qt " << pixel;
        }
}

INSTANTIATE_TEST_SUITE_P(Files, PngSuite, testing::ValuesIn(suiteFiles()),
                         [](const testing::TestParamInfo<std::string>& info) {
                             return info.param.substr(0, info.param.size() - 4);
                         });

}  // namespace
}  // namespace glimmo::test
