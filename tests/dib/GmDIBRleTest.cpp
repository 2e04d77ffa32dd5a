// RLE8 and RLE4: the codes the encoders write, and the decoders' answers to bad streams.
#include <gtest/gtest.h>

#include "DIBFixtures.h"
#include "dib/GmDIBErrors.h"
#include "dib/GmDIBLimits.h"

namespace glimmo::test {
namespace {

// An indexed DIB (8 or 4 bits) of Width pixels whose bottom stored row starts with First
// (then 0) and whose other rows are all 0, so that the picture compresses.
void MakeIndexed(TGmDIB& dib, int bits, const std::vector<uint8_t>& first, int height,
                 int width = 0) {
    dib.SetBitCount(bits);
    dib.SetWidth(width ? width : static_cast<int>(first.size()));
    dib.SetHeight(height);
    dib.UniqueDIB();
    TDIBRecord& r = dib.InternalDIB().Record;
    for (size_t x = 0; x < first.size(); ++x) {
        if (bits == 8)
            r.Row(0)[x] = first[x];
        else
            SetNibble(r.Row(0), static_cast<int32_t>(x), first[x]);
    }
}

std::vector<uint8_t> pixelArea(const TGmDIB& dib) {
    const TDIBRecord& r = dib.InternalDIB().Record;
    return {r.Memory.Bits(), r.Memory.Bits() + r.Memory.Size()};
}

std::vector<uint8_t> firstRowCodes(const TGmDIB& dib) {
    std::vector<uint8_t> area = pixelArea(dib);
    for (size_t i = 0; i + 1 < area.size(); i += 2)
        if (area[i] == 0 && area[i + 1] == 0) return {area.begin(), area.begin() + long(i) + 2};
    return area;
}

TEST(GmDIBRle, EncodersWriteTheExpectedCodes) {
    struct Case {
        int bits, width;
        std::vector<uint8_t> row, codes;
    } cases[] = {
        {8, 7, {1, 1, 1, 2, 3, 4, 4}, {3, 1, 1, 2, 1, 3, 2, 4, 0, 0}},
        {8, 16, {5, 6, 7, 8}, {0, 4, 5, 6, 7, 8, 12, 0, 0, 0}},
        {8, 16, {5, 6, 7}, {0, 3, 5, 6, 7, 0, 13, 0, 0, 0}},
        // RLE4 counts pixels, never past the row's end (21 pixels in 11 bytes).
        {4, 21, {1, 1, 1, 1, 2}, {4, 0x11, 2, 0x20, 15, 0, 0, 0}},
        {4, 21, {1, 2, 3, 4, 5, 6, 7}, {0, 8, 0x12, 0x34, 0x56, 0x70, 13, 0, 0, 0}},
        {4, 21, {1, 2, 3, 4, 5, 6}, {0, 6, 0x12, 0x34, 0x56, 0, 15, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        TGmDIB dib;
        MakeIndexed(dib, c.bits, c.row, 30, c.width);
        dib.SetPixelFormat(c.bits == 8 ? dib8BitRLE : dib4BitRLE);
        EXPECT_EQ(firstRowCodes(dib), c.codes);
        const std::vector<uint8_t> area = pixelArea(dib);
        EXPECT_EQ(area[area.size() - 2], 0);
        EXPECT_EQ(area.back(), 1);
        EXPECT_EQ(dib.InternalDIB().Record.Header.biSizeImage, area.size());
        // Decoding gives the rows back.
        TGmDIB plain;
        plain.Assign(&dib);
        plain.SetPixelFormat(c.bits == 8 ? dib8Bit : dib4Bit);
        for (size_t x = 0; x < c.row.size(); ++x)
            EXPECT_EQ(IndexAt(plain, static_cast<int>(x), 29), c.row[x]);
    }
}

TEST(GmDIBRle, TopDownPicturesAreEncodedBottomRowFirst) {
    TGmDIB dib;
    dib.SetBitCount(8);
    dib.SetWidth(16);
    dib.SetHeight(-8);
    dib.UniqueDIB();
    dib.InternalDIB().Record.Row(7)[0] = 9;  // bottom row of a top-down picture
    dib.SetPixelFormat(dib8BitRLE);
    EXPECT_EQ(dib.InternalDIB().Record.Header.biHeight, 8);
    EXPECT_EQ(firstRowCodes(dib), (std::vector<uint8_t>{1, 9, 15, 0, 0, 0}));
}

TEST(GmDIBRle, NoiseFailsToCompressAndStaysUncompressed) {
    TGmDIB dib;
    std::vector<uint8_t> row(64);
    for (size_t i = 0; i < row.size(); ++i) row[i] = static_cast<uint8_t>(i * 37 + 11);
    MakeIndexed(dib, 8, row, 1);
    try {
        dib.SetPixelFormat(dib8BitRLE);
        ADD_FAILURE();
    } catch (const EGmDIBCompressionFailed& e) {
        EXPECT_STREQ(e.what(), "Convert8BitRGBTo8BitRLE: Compression Failed");
    }
    EXPECT_EQ(dib.PixelFormat(), dib8Bit);
}

std::vector<uint8_t> rleFile(int bits, int width, int height, const std::vector<uint8_t>& codes) {
    std::vector<uint8_t> table(size_t{4} * (bits == 8 ? 256 : 16), 0);
    return MakeFile(width, height, static_cast<uint16_t>(bits), bits == 8 ? 1 : 2, 0, table, codes);
}

TEST(GmDIBRle, BadStreamsAreRefusedWithTheirMessages) {
    struct Case {
        int bits, width, height;
        std::vector<uint8_t> codes;
        const char* message;
    } cases[] = {
        {8, 4, 2, {0, 0, 0, 0, 0, 0}, "Convert8BitRLETo8BitRGB: Bad RLE Data 1"},
        {8, 4, 2, {0, 2, 5, 0}, "Convert8BitRLETo8BitRGB: Bad RLE Data 2"},
        {8, 4, 2, {0, 2, 0, 3}, "Convert8BitRLETo8BitRGB: Bad RLE Data 2"},
        {8, 4, 2, {2, 1, 0, 3, 1, 2, 3, 0}, "Convert8BitRLETo8BitRGB: Bad RLE Data 3"},
        {8, 4, 2, {0, 0, 0, 0, 0, 3, 1, 2, 3, 0}, "Convert8BitRLETo8BitRGB: Bad RLE Data 3"},
        {8, 4, 2, {5, 1}, "Convert8BitRLETo8BitRGB: Bad RLE Data 4"},
        {4, 3, 1, {0, 0, 0, 0}, "Convert4BitRLETo4BitRGB: Bad RLE Data 5"},
        {4, 3, 1, {0, 2, 5, 0}, "Convert4BitRLETo4BitRGB: Bad RLE Data 6"},
        {4, 3, 1, {0, 5, 0x12, 0x34, 0x50, 0}, "Convert4BitRLETo4BitRGB: Bad RLE Data 7"},
        {4, 3, 1, {5, 0x11}, "Convert4BitRLETo4BitRGB: Bad RLE Data 8"},
    };
    for (const Case& c : cases) {
        TGmDIB dib;
        LoadBytes(dib, rleFile(c.bits, c.width, c.height, c.codes));
        const std::vector<uint8_t> before = pixelArea(dib);
        try {
            dib.SetPixelFormat(dib24Bit);
            ADD_FAILURE() << c.message;
        } catch (const EGmDIBInvalidDIB& e) {
            EXPECT_STREQ(e.what(), c.message);
        }
        EXPECT_EQ(dib.PixelFormat(), c.bits == 8 ? dib8BitRLE : dib4BitRLE);
        EXPECT_EQ(pixelArea(dib), before);
    }
}

TEST(GmDIBRle, StreamsThatStopEarlyEndThePicture) {
    const std::vector<std::vector<uint8_t>> streams = {
        {2, 7},                    // no end of picture
        {2, 7, 0},                 // half a code
        {2, 7, 0, 2, 1},           // half a delta
        {2, 7, 0, 0, 0, 4, 1, 2},  // absolute run cut short
    };
    for (const auto& codes : streams) {
        TGmDIB dib;
        LoadBytes(dib, rleFile(8, 4, 2, codes));
        dib.SetPixelFormat(dib8Bit);
        EXPECT_EQ(IndexAt(dib, 0, 1), 7);
        EXPECT_EQ(IndexAt(dib, 1, 1), 7);
        EXPECT_EQ(IndexAt(dib, 2, 1), 0);
        EXPECT_EQ(IndexAt(dib, 0, 0), 0);
    }
}

// A few bytes may leave a picture blank only up to RleBlankPixels; beyond it the stream
// must be long enough to have described the picture with runs. The refusal comes before
// the picture's memory is taken, from a file and from a clipboard block alike.
TEST(GmDIBRle, AStreamFarTooShortForItsPictureIsRefused) {
    const std::vector<uint8_t> codes{2, 1, 0, 1};
    struct Case {
        int bits, width, height;
        const char* message;  // empty: decodes blank
    } cases[] = {
        {8, 16384, 16384, "Convert8BitRLETo8BitRGB: RLE data too short for the picture size"},
        {4, 16384, 16384, "Convert4BitRLETo4BitRGB: RLE data too short for the picture size"},
        {8, 4097, 4096, "Convert8BitRLETo8BitRGB: RLE data too short for the picture size"},
        {4, 4096, 4096, ""},
    };
    for (const Case& c : cases) {
        const std::vector<uint8_t> file = rleFile(c.bits, c.width, c.height, codes);
        auto block = std::make_shared<std::vector<uint8_t>>(file.begin() + 14, file.end());
        TGmDIB fromFile, fromBlock;
        LoadBytes(fromFile, file);
        fromBlock.LoadFromClipboardFormat(CF_DIB, block, nullptr);
        for (TGmDIB* dib : {&fromFile, &fromBlock}) {
            std::string error;
            try {
                dib->SetPixelFormat(c.bits == 8 ? dib8Bit : dib4Bit);
            } catch (const EGmDIBInvalidDIB& e) {
                error = e.what();
            }
            EXPECT_EQ(error, c.message) << c.width;
            if (*c.message) {
                EXPECT_EQ(pixelArea(*dib), codes);  // the picture stays as it was
            }
        }
    }
}

// The encoders write at most 255 pixels a code, so whatever they write decodes again, even
// for a uniform picture above the blank allowance.
TEST(GmDIBRle, LargeUniformPicturesRoundTripThroughTheEncoders) {
    for (int bits : {8, 4}) {
        TGmDIB dib;
        MakeIndexed(dib, bits, {3, 3, 3}, 3000, 255 * 24);
        dib.SetPixelFormat(bits == 8 ? dib8BitRLE : dib4BitRLE);
        ASSERT_GT(uint64_t{255} * 24 * 3000, RleBlankPixels);
        dib.SetPixelFormat(bits == 8 ? dib8Bit : dib4Bit);
        EXPECT_EQ(IndexAt(dib, 2, 2999), 3);
        EXPECT_EQ(IndexAt(dib, 3, 2999), 0);
        EXPECT_EQ(IndexAt(dib, 2, 0), 0);
    }
}

TEST(GmDIBRle, AnEmptyStreamRoundTripsAsABlankPicture) {
    auto block = std::make_shared<std::vector<uint8_t>>();
    TBitmapInfoHeader h;
    h.biWidth = 5, h.biHeight = 2, h.biBitCount = 4, h.biCompression = BI_RLE4;
    h.biSizeImage = 0x10;  // wrong: the block has no stream at all
    AppendInfoHeader(*block, h);
    block->resize(block->size() + size_t{4} * 16);
    TGmDIB dib;
    dib.LoadFromClipboardFormat(CF_DIB, block, nullptr);
    TGmDIB back;
    LoadBytes(back, SaveBytes(dib));
    EXPECT_EQ(back.PixelFormat(), dib4BitRLE);
    EXPECT_EQ(back.InternalDIB().Record.ImageSize(), 0);
    back.SetPixelFormat(dib4Bit);
    EXPECT_EQ(IndexAt(back, 4, 1), 0);
}

TEST(GmDIBRle, FileRleIsKeptAndWrittenBackUnchanged) {
    const std::vector<uint8_t> codes{2, 7, 0, 2, 1, 0, 1, 3, 0, 0, 0, 3, 1, 2, 3, 0, 0, 1};
    const std::vector<uint8_t> file = rleFile(8, 4, 2, codes);
    TGmDIB dib;
    LoadBytes(dib, file);
    EXPECT_EQ(dib.PixelFormat(), dib8BitRLE);
    EXPECT_EQ(pixelArea(dib), codes);
    const std::vector<uint8_t> written = SaveBytes(dib);
    EXPECT_EQ(std::vector<uint8_t>(written.end() - long(codes.size()), written.end()), codes);
    dib.SetPixelFormat(dib8Bit);
    EXPECT_EQ(IndexAt(dib, 3, 1), 3);  // after a delta of one to the right
    EXPECT_EQ(IndexAt(dib, 2, 1), 0);
    EXPECT_EQ(IndexAt(dib, 2, 0), 3);
}

}  // namespace
}  // namespace glimmo::test
