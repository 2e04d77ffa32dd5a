// Bitmap files and clipboard blocks: exact bytes written, every header form read, and
// bad input refused with its message while the object keeps its picture.
#include <gtest/gtest.h>

#include "DIBFixtures.h"
#include "dib/GmDIBErrors.h"

namespace glimmo::test {
namespace {

// Reads the 32-bit field that starts at byte offset at.
uint32_t u32(const std::vector<uint8_t>& b, size_t at) {
    return ReadU32(b.data() + at);
}

// Builds n table entries where entry i is (blue i, green 2i, red 3i) truncated to bytes; entry 255
// is therefore red 253, green 254, blue 255.
std::vector<uint8_t> quads(int n) {
    std::vector<uint8_t> out;
    for (int i = 0; i < n; ++i)
        out.insert(out.end(), {uint8_t(i), uint8_t(i * 2), uint8_t(i * 3), 0});
    return out;
}

// Expected layouts: 640 pixels at 24 bits give 1920-byte rows and data at 14 + 40 = 54; 13 pixels
// at 8 bits pad to 16 bytes with 200 four-byte entries, so data starts at 854; 6 pixels at 1 bit
// pad to 4 bytes with two entries, so data starts at 62.
TEST(GmDIBFile, WrittenHeadersMatchTheLayout) {
    TGmDIB trueColor;
    FillTrueColor(trueColor, 640, 480, [](int x, int y) { return Rgb{uint8_t(x), uint8_t(y), 0}; });
    TGmDIB palette200;
    palette200.SetWidth(13);
    palette200.SetHeight(3);
    TLogPalette log;
    log.palPalEntry.resize(200, TPaletteEntry{1, 2, 3, 0});
    palette200.SetPalette(CreatePalette(log));
    TGmDIB dithered;
    FillTrueColor(dithered, 6, 5, FPixel);
    dithered.SetPixelFormat(dibHalfToneBW);

    struct Case {
        TGmDIB* dib;
        uint32_t offBits, imageSize, clrUsed;
    } cases[] = {{&trueColor, 54, 1920 * 480, 0},
                 {&palette200, 854, 16 * 3, 200},
                 {&dithered, 62, 4 * 5, 2}};
    for (const Case& c : cases) {
        const std::vector<uint8_t> b = SaveBytes(*c.dib);
        EXPECT_EQ(b[0], 'B');
        EXPECT_EQ(b[1], 'M');
        // Offsets 2, 6, 10, 14 and 46 hold bfSize, the reserved field, bfOffBits, biSize and
        // biClrUsed.
        EXPECT_EQ(u32(b, 2), c.offBits + c.imageSize);
        EXPECT_EQ(u32(b, 6), 0u);
        EXPECT_EQ(u32(b, 10), c.offBits);
        EXPECT_EQ(u32(b, 14), 40u);
        EXPECT_EQ(u32(b, 46), c.clrUsed);
        EXPECT_EQ(b.size(), c.offBits + c.imageSize);
    }
    const std::vector<uint8_t> b = SaveBytes(dithered);
    // The two-entry table starts at offset 54: entry 0 black and entry 1 white, read little-endian
    // as 0x00FFFFFF.
    EXPECT_EQ(u32(b, 54), 0u);         // black
    EXPECT_EQ(u32(b, 58), 0xFFFFFFu);  // white
}

TEST(GmDIBFile, FixtureRoundTripsInBothRowOrders) {
    for (int height : {5, -5}) {
        TGmDIB dib;
        FillTrueColor(dib, 6, height, FPixel);
        for (auto format : {dib24Bit, dib8Bit, dib4Bit, dib1Bit}) {
            // Set before each conversion; whatever it changes, the saved file must reproduce the
            // converted colours exactly.
            dib.MonoWhiteColor = clRed;
            dib.SetPixelFormat(format);
            TGmDIB back;
            LoadBytes(back, SaveBytes(dib));
            // The sign of the height, and so the row order, survives a save and load.
            EXPECT_EQ(back.InternalDIB().Record.Header.biHeight, height);
            for (int y = 0; y < 5; ++y)
                for (int x = 0; x < 6; ++x)
                    EXPECT_EQ(ColorAt(back, x, y), ColorAt(dib, x, y)) << format;
        }
    }
}

// Both files have 3 x 2 pixels of index 255, which is 253, 254, 255 in red, green, blue from
// quads.
TEST(GmDIBFile, ColourCountsZeroAndAboveTheTable) {
    const std::vector<uint8_t> pixels(size_t{4} * 2, 255);
    TGmDIB dib;
    // biClrUsed 0 at 8 bits is read as a full table of 256.
    LoadBytes(dib, MakeFile(3, 2, 8, 0, 0, quads(256), pixels));
    EXPECT_EQ(dib.InternalDIB().Record.Header.biClrUsed, 256u);
    EXPECT_EQ(ColorAt(dib, 0, 0), (Rgb{255 * 3 % 256, 255 * 2 % 256, 255}));
    // A count of 300 is kept at 256, the most an 8-bit table can index.
    LoadBytes(dib, MakeFile(3, 2, 8, 0, 300, quads(300), pixels));
    EXPECT_EQ(dib.InternalDIB().Record.Header.biClrUsed, 256u);
    EXPECT_EQ(ColorAt(dib, 2, 1), (Rgb{255 * 3 % 256, 255 * 2 % 256, 255}));
}

// Packs each value as a little-endian 16-bit field.
std::vector<uint8_t> words16(std::initializer_list<uint16_t> values) {
    std::vector<uint8_t> out;
    for (uint16_t v : values) PutU16(out, v);
    return out;
}

TEST(GmDIBFile, SixteenAndThirtyTwoBitFilesWidenToTwentyFour) {
    TGmDIB dib;
    // Without masks 16-bit pixels use five bits per channel: 0x7FFF sets all three and gives
    // white, 0x7C00 sets only red.
    LoadBytes(dib, MakeFile(2, 1, 16, 0, 0, {}, words16({0x7FFF, 0x7C00})));
    EXPECT_EQ(dib.BitCount(), 24);
    EXPECT_EQ(ColorAt(dib, 0, 0), (Rgb{255, 255, 255}));
    EXPECT_EQ(ColorAt(dib, 1, 0), (Rgb{255, 0, 0}));

    std::vector<uint8_t> masks565;
    for (uint32_t m : {0xF800u, 0x07E0u, 0x001Fu}) PutU32(masks565, m);
    // Compression 3 takes the three 32-bit masks that follow the header, here five, six and five
    // bits.
    LoadBytes(dib, MakeFile(2, 1, 16, 3, 0, masks565, words16({0x07E0, 0x001F})));
    EXPECT_EQ(ColorAt(dib, 0, 0), (Rgb{0, 255, 0}));
    EXPECT_EQ(ColorAt(dib, 1, 0), (Rgb{0, 0, 255}));

    std::vector<uint8_t> pixels, masks888;
    for (uint32_t p : {0x123456u, 0xFFEEDDu, 0x00FF00u}) PutU32(pixels, p);
    for (uint32_t m : {0xFF0000u, 0xFF00u, 0xFFu}) PutU32(masks888, m);
    TGmDIB plain, fields;
    LoadBytes(plain, MakeFile(3, 1, 32, 0, 0, {}, pixels));
    LoadBytes(fields, MakeFile(3, 1, 32, 3, 0, masks888, pixels));
    // Explicit masks equal to the default 8-8-8 layout must load to the same picture as no masks.
    EXPECT_EQ(SaveBytes(plain), SaveBytes(fields));
    EXPECT_EQ(ColorAt(plain, 0, 0), (Rgb{0x12, 0x34, 0x56}));
}

// A 12-byte header holds width 3, height 2, one plane and 8 bits as 16-bit fields, followed by
// 3-byte table entries where entry i is blue i, red 255 - i.
TEST(GmDIBFile, CoreHeaderBecomesAnInfoHeader) {
    std::vector<uint8_t> b{'B', 'M'};
    const uint32_t off = 14 + 12 + 3 * 256;
    PutU32(b, off + 4 * 2);
    PutU32(b, 0);
    PutU32(b, off);
    PutU32(b, 12);
    for (uint16_t v : {3, 2, 1, 8}) PutU16(b, v);
    for (int i = 0; i < 256; ++i) b.insert(b.end(), {uint8_t(i), 0, uint8_t(255 - i)});
    b.insert(b.end(), {0, 1, 2, 0, 3, 4, 5, 0});
    TGmDIB dib;
    LoadBytes(dib, b);
    const TBitmapInfoHeader& h = dib.InternalDIB().Record.Header;
    EXPECT_EQ(h.biSize, 40u);
    EXPECT_EQ(h.biClrUsed, 256u);
    EXPECT_EQ(h.biXPelsPerMeter, 3780);
    EXPECT_EQ(h.biHeight, 2);
    // Rows are bottom-up, so the top row is the bytes 3, 4, 5, 0; pixel 2 has index 5, which is
    // red 250 and blue 5.
    EXPECT_EQ(ColorAt(dib, 2, 0), (Rgb{250, 0, 5}));  // top row = second stored row
}

TEST(GmDIBFile, BadFilesAreRefusedAndTheObjectKeepsItsPicture) {
    // A 3 x 2 24-bit file: 9 bytes per row padded to 12, so 24 bytes of pixels.
    const std::vector<uint8_t> good = MakeFile(3, 2, 24, 0, 0, {}, std::vector<uint8_t>(24, 7));
    // Copies the good file and overwrites bytes from offset at; 10 is bfOffBits, 14 biSize, 18
    // width, 22 height, 28 bit count, 30 compression and 46 biClrUsed.
    auto with = [&](size_t at, std::vector<uint8_t> bytes) {
        std::vector<uint8_t> b = good;
        std::copy(bytes.begin(), bytes.end(), b.begin() + static_cast<long>(at));
        return b;
    };
    auto le32 = [](uint32_t v) {
        std::vector<uint8_t> b;
        PutU32(b, v);
        return b;
    };
    struct Case {
        std::vector<uint8_t> file;
        const char* message;  // null: the stream's read error
    } cases[] = {
        {with(0, {'B', 'A'}), "TGmInternalDIB.LoadFromFile: File type is invalid"},
        {with(28, {7, 0}), "TGmInternalDIB.LoadFromStream: Invalid BitCout"},
        {with(10, le32(53)), "TGmInternalDIB.LoadFromFile: bfOffBits is too small"},
        {with(14, le32(20)), "TGmInternalDIB.LoadFromStream: Invalid Bitmap Header Size"},
        {with(18, le32(0)), "TGmInternalDIB.LoadFromStream: Invalid Width or Height"},
        {with(22, le32(0)), "TGmInternalDIB.LoadFromStream: Invalid Width or Height"},
        {with(18, le32(40000)), "TGmInternalDIB.LoadFromStream: Picture is too large"},
        {with(22, le32(0x80000000u)), "TGmInternalDIB.LoadFromStream: Picture is too large"},
        {with(30, le32(1)), "TGmInternalDIB.GetPixelFormat: Invalid DIB(24Bit)"},
        {with(46, le32(0xFFFFFFFFu)), nullptr},  // the table runs past the data
        {with(18, le32(300)), nullptr},
        {std::vector<uint8_t>(good.begin(), good.begin() + 60), nullptr},
        {MakeFile(2, 1, 16, 3, 0, std::vector<uint8_t>(12, 0), {0, 0, 0, 0}),
         "TGmInternalDIB.LoadFromStream: Invalid Masks"},
        {MakeFile(2, 1, 8, 1, 0, quads(256), std::vector<uint8_t>(0xFFFF)), nullptr},
    };
    // Byte 5 is the high byte of the little-endian bfSize, so the size becomes at least
    // 0x7F000000.
    cases[13].file[2] = 0xFF, cases[13].file[5] = 0x7F;  // bfSize far past the data
    // Each case loads into a DIB holding the F picture: it must throw, fire no change and keep the
    // same saved bytes.
    for (const Case& c : cases) {
        TGmDIB dib;
        FillTrueColor(dib, 6, 5, FPixel);
        const std::vector<uint8_t> before = SaveBytes(dib);
        int changes = 0;
        dib.OnChange = [&](TGraphic*) { ++changes; };
        try {
            LoadBytes(dib, c.file);
            ADD_FAILURE() << (c.message ? c.message : "read error");
        } catch (const EReadError& e) {
            EXPECT_EQ(c.message, nullptr) << e.what();
        } catch (const EGmDIBError& e) {
            EXPECT_STREQ(e.what(), c.message);
        }
        EXPECT_EQ(changes, 0);
        EXPECT_EQ(SaveBytes(dib), before);
    }
}

// bfSize is zeroed, yet the 24 bytes of two 12-byte rows still load.
TEST(GmDIBFile, UncompressedRowsIgnoreAWrongFileSize) {
    std::vector<uint8_t> file = MakeFile(3, 2, 24, 0, 0, {}, std::vector<uint8_t>(24, 9));
    file[2] = file[3] = file[4] = file[5] = 0;
    TGmDIB dib;
    LoadBytes(dib, file);
    EXPECT_EQ(dib.InternalDIB().Record.ImageSize(), 24);
    EXPECT_EQ(ColorAt(dib, 2, 1), (Rgb{9, 9, 9}));
}

TEST(GmDIBClipboard, BadBlocksAreRefusedWithTheirMessages) {
    TGmDIB source;
    FillTrueColor(source, 6, 5, FPixel);
    unsigned format;
    HGLOBAL block;
    HPALETTE palette;
    source.SaveToClipboardFormat(format, block, palette);
    // Copies the clipboard block, patches bytes from offset at and, when keep is non-zero, cuts
    // the block to keep bytes.
    auto changed = [&](size_t at, std::vector<uint8_t> bytes, size_t keep = 0) {
        auto b = std::make_shared<std::vector<uint8_t>>(*block);
        std::copy(bytes.begin(), bytes.end(), b->begin() + static_cast<long>(at));
        if (keep) b->resize(keep);
        return HGLOBAL(b);
    };
    struct Case {
        HGLOBAL data;
        const char* message;
    } cases[] = {
        {changed(0, {41}), "TGmDIB.LoadFromClipboardFormat: Invalid Clipboard Data"},
        {changed(0, {}, 3), "TGmDIB.LoadFromClipboardFormat: Invalid Clipboard Data"},
        {changed(0, {}, 30), "TGmDIB.LoadFromClipboardFormat: Invalid Clipboard Data"},
        {changed(32, {0, 0, 1, 0}), "TGmDIB.LoadFromClipboardFormat: Invalid Clipboard Data"},
        {changed(4, {0, 0, 0, 0}),
         "TGmInternalDIB.LoadFromClipboardFormat: Invalid Width or Height"},
        {changed(14, {7}), "TGmInternalDIB.LoadFromClipboardFormat: Invalid biBitCount"},
        {changed(0, {}, 100), "TGmInternalDIB.LoadFromClipboardFormat: Image Data is too short"},
        {changed(14, {32}), "TGmInternalDIB.LoadFromClipboardFormat: Image Data is too short"},
        {changed(8, {0, 0, 0, 0x80}),
         "TGmInternalDIB.LoadFromClipboardFormat: Picture is too large"},
    };
    for (const Case& c : cases) {
        TGmDIB dib;
        try {
            dib.LoadFromClipboardFormat(CF_DIB, c.data, nullptr);
            ADD_FAILURE() << c.message;
        } catch (const EGmDIBError& e) {
            EXPECT_STREQ(e.what(), c.message);
        }
        // A refused block leaves the new object at its default width of 1.
        EXPECT_EQ(dib.Width(), 1);
    }
}

}  // namespace
}  // namespace glimmo::test
