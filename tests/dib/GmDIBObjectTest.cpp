// The DIB object: defaults, shared storage with copy on write, size and palette setters,
// and assignment with toolkit bitmaps.
#include <gtest/gtest.h>

#include <algorithm>

#include "DIBFixtures.h"
#include "dib/GmDIBErrors.h"
#include "toolkit/PictureRegistry.h"

namespace glimmo::test {
namespace {

// A fresh DIB is not empty: it holds a 1 x 1 picture at 8 bits per pixel with a 256-entry palette
// whose entries are all zero, so its one pixel is black, and it starts at 3780 pixels per metre.
TEST(GmDIBObject, NewDIBIsOneBlackEightBitPixel) {
    TGmDIB dib;
    EXPECT_EQ(dib.Width(), 1);
    EXPECT_EQ(dib.Height(), 1);
    EXPECT_EQ(dib.BitCount(), 8);
    EXPECT_EQ(dib.PixelFormat(), dib8Bit);
    EXPECT_FALSE(dib.Empty());
    EXPECT_EQ(dib.XPelsPerMeter(), 3780);
    const HPALETTE palette = dib.Palette();
    ASSERT_TRUE(palette);
    ASSERT_EQ(palette->palPalEntry.size(), 256u);
    for (const TPaletteEntry& e : palette->palPalEntry) EXPECT_EQ(e, TPaletteEntry{});
    EXPECT_TRUE(dib.PaletteModified());
}

// Assigning a DIB to itself must neither fire OnChange nor take a second reference to its own
// storage, so the count stays at 1.
TEST(GmDIBObject, AssignToItselfChangesNothing) {
    TGmDIB dib;
    int changes = 0;
    dib.OnChange = [&](TGraphic*) { ++changes; };
    dib.Assign(&dib);
    EXPECT_EQ(changes, 0);
    EXPECT_EQ(dib.RefCount(), 1);
}

// Assign makes b share a's storage (same InternalDIB, count 2), and the first change on either
// side gives that side its own copy.
TEST(GmDIBObject, CopyOnWriteKeepsTheOtherSideIntact) {
    TGmDIB a;
    FillTrueColor(a, 6, 5, FPixel);
    TGmDIB b;
    b.Assign(&a);
    EXPECT_EQ(a.RefCount(), 2);
    EXPECT_EQ(&a.InternalDIB(), &b.InternalDIB());
    // This change detaches b, so a is left as the only holder of the original storage, with its
    // 24-bit pixels, the F's colours and the default resolution untouched.
    b.SetXPelsPerMeter(5000);
    b.SetPixelFormat(dib8Bit);
    EXPECT_EQ(a.RefCount(), 1);
    EXPECT_EQ(a.XPelsPerMeter(), 3780);
    EXPECT_EQ(a.PixelFormat(), dib24Bit);
    EXPECT_EQ(ColorAt(a, 1, 0), (Rgb{255, 0, 0}));
    EXPECT_EQ(ColorAt(a, 5, 4), (Rgb{0, 0, 255}));
    // And the other way round.
    TGmDIB c;
    // The same holds from the other side: c shares b's storage, and converting c to 24 bits leaves
    // b at 8 bits and 5000 pixels per metre.
    c.Assign(&b);
    c.SetPixelFormat(dib24Bit);
    EXPECT_EQ(b.PixelFormat(), dib8Bit);
    EXPECT_EQ(b.XPelsPerMeter(), 5000);
}

TEST(GmDIBObject, SizeSettersMakeBlankPictures) {
    TGmDIB dib;
    FillTrueColor(dib, 6, 5, FPixel);
    dib.SetPixelFormat(dib8Bit);
    const uint32_t colors = dib.InternalDIB().Record.Header.biClrUsed;
    dib.SetXPelsPerMeter(100);
    int changes = 0;
    dib.OnChange = [&](TGraphic*) { ++changes; };
    // Setting the width it already has is not a change and fires no OnChange.
    dib.SetWidth(6);
    EXPECT_EQ(changes, 0);
    // A new width rebuilds a blank picture: the colour table keeps its size but entry 0 is zeroed,
    // every index reads 0, and the resolution falls back from the 100 set above to the default
    // 3780.
    dib.SetWidth(7);
    EXPECT_EQ(changes, 1);
    const TDIBRecord& r = dib.InternalDIB().Record;
    EXPECT_EQ(r.Header.biClrUsed, colors);
    EXPECT_EQ(r.Header.biXPelsPerMeter, 3780);
    EXPECT_EQ(r.Colors[0], TRGBQuad{});
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 7; ++x) EXPECT_EQ(IndexAt(dib, x, y), 0);
    // A negative height asks for a top-down picture: Height() reports the size, 3, while the
    // header keeps the sign.
    dib.SetHeight(-3);
    EXPECT_EQ(dib.Height(), 3);
    EXPECT_EQ(dib.InternalDIB().Record.Header.biHeight, -3);
}

// Each refused setter throws an EGmDIBError whose message names the method that refused it; a
// width of 40000 passes the setter but is refused when the picture is built.
TEST(GmDIBObject, InvalidParametersRaiseTheirMessages) {
    TGmDIB dib;
    struct Case {
        std::function<void()> call;
        const char* message;
    } cases[] = {
        {[&] { dib.SetWidth(0); }, "TGmDIB.SetWidth: Invalid Width"},
        {[&] { dib.SetBitCount(16); }, "TGmDIB.SetBitCount: Invalid BitCount"},
        {[&] { dib.SetPalette(std::make_shared<const TLogPalette>()); },
         "TGmDIB.SetPalette: Invalid Palette"},
        {[&] { dib.SetWidth(40000); }, "TGmInternalDIB.CreateDIB: Picture is too large"},
    };
    // A call that returns instead of throwing fails the case, with the expected message as the
    // failure text.
    for (const Case& c : cases) {
        try {
            c.call();
            ADD_FAILURE() << c.message;
        } catch (const EGmDIBError& e) {
            EXPECT_STREQ(e.what(), c.message);
        }
    }
    // None of the refused calls changed the picture: the width is still the default 1.
    EXPECT_THROW(dib.SetHeight(0), EGmDIBInvalidDIBPara);
    EXPECT_EQ(dib.Width(), 1);
}

TEST(GmDIBObject, SetPaletteReplacesTheColourTableOnly) {
    TGmDIB dib;
    TLogPalette log;
    log.palPalEntry = {{10, 20, 30, 0}, {40, 50, 60, 0}, {70, 80, 90, 0}};
    const HPALETTE palette = CreatePalette(log);
    dib.SetPalette(palette);
    EXPECT_EQ(dib.InternalDIB().Record.Header.biClrUsed, 3u);
    // Palette entries are red, green, blue, but the colour table holds blue, green, red, so entry
    // 1, (40, 50, 60), is stored as {60, 50, 40}.
    EXPECT_EQ(dib.InternalDIB().Record.Colors[1], (TRGBQuad{60, 50, 40, 0}));
    EXPECT_EQ(dib.Palette(), palette);
    // A null palette is accepted, and Palette() then reports null.
    dib.SetPalette(nullptr);
    EXPECT_EQ(dib.Palette(), nullptr);
}

// In a halftone mode Palette() reports that mode's palette, and two DIBs in colour halftone mode
// return the same handle; entry 212 is (128, 0, 128), and the black and white mode has two
// entries.
TEST(GmDIBObject, HalftoneModesReportSharedPalettes) {
    TGmDIB a, b;
    a.HalfToneMode = b.HalfToneMode = htmColor;
    EXPECT_EQ(a.Palette(), b.Palette());
    EXPECT_EQ(a.Palette()->palPalEntry.size(), 215u);
    EXPECT_EQ(a.Palette()->palPalEntry[212], (TPaletteEntry{128, 0, 128, 0}));
    a.HalfToneMode = htmBW;
    EXPECT_EQ(a.Palette()->palPalEntry.size(), 2u);
}

// Bitmaps at 32, 16, 15 and 24 bits become 24-bit DIBs; 8-, 4- and 1-bit bitmaps keep their depth.
// Every DIB comes out bottom-up, with a positive height of 5.
TEST(GmDIBObject, ToolkitBitmapsOfEveryDepthBecomeDIBs) {
    struct Case {
        TPixelFormat format;
        int bits;
    } cases[] = {{pf32bit, 24}, {pf16bit, 24}, {pf15bit, 24}, {pf24bit, 24},
                 {pf8bit, 8},   {pf4bit, 4},   {pf1bit, 1}};
    for (const Case& c : cases) {
        TBitmap bitmap(6, 5, c.format);
        for (int y = 0; y < 5; ++y)
            for (int x = 0; x < 6; ++x) {
                const Rgb p = FPixel(x, y);
                bitmap.SetPixel(x, y, RGBColor(p.r, p.g, p.b));
            }
        TGmDIB dib;
        dib.Assign(&bitmap);
        EXPECT_EQ(dib.BitCount(), c.bits);
        EXPECT_EQ(dib.InternalDIB().Record.Header.biHeight, 5);
        for (int y = 0; y < 5; ++y)
            for (int x = 0; x < 6; ++x) {
                // The expected colour is what the bitmap reads back, not FPixel, so any rounding
                // the bitmap's own depth does is not counted against the DIB.
                const TColor t = bitmap.Pixel(x, y);
                EXPECT_EQ(ColorAt(dib, x, y), (Rgb{GetRValue(t), GetGValue(t), GetBValue(t)}))
                    << c.format << " " << x << "," << y;
            }
        // And back: the bitmap's copy has the same pixels.
        TBitmap back;
        back.Assign(&dib);
        // The copy back is stored at the DIB's bit count and matches the first bitmap pixel for
        // pixel.
        EXPECT_EQ(StorageBits(back.PixelFormat()), c.bits);
        for (int y = 0; y < 5; ++y)
            for (int x = 0; x < 6; ++x) EXPECT_EQ(back.Pixel(x, y), bitmap.Pixel(x, y));
    }
    TBitmap empty;
    TGmDIB dib;
    // An empty bitmap is refused and the DIB keeps its 1 x 1 picture.
    EXPECT_THROW(dib.Assign(&empty), EGmDIBInvalidDIBPara);
    EXPECT_EQ(dib.Width(), 1);
}

// A 32-bit bitmap reduced from its own rows, to every format below 24 bits and in every
// reduction mode, is the picture its 24-bit DIB converts to; a refused size keeps the
// DIB's picture.
TEST(GmDIBObject, AssignConvertedGivesWhatAssignThenSetPixelFormatGive) {
    // Runs of six pixels, so that the run-length formats have something to shorten.
    TBitmap bitmap(27, 7, pf32bit);
    for (int y = 0; y < 7; ++y)
        for (int x = 0; x < 27; ++x) {
            // x / 6 stays the same for six pixels, which makes the runs of six equal pixels in
            // each row.
            bitmap.SetPixel(x, y, RGBColor(x / 6 * 59 + y, y * 37, (x / 6 ^ y) * 16));
            // The fourth byte of each 32-bit pixel is set to 0xA5 rather than left at zero, so
            // both paths start from the same non-zero fourth byte.
            bitmap.ScanLine(y)[4 * x + 3] = 0xA5;
        }
    for (const TGmDIBPixelFormat format :
         {dib1Bit, dib4Bit, dib4BitRLE, dib8Bit, dib8BitRLE, dibHalfTone, dibHalfToneBW})
        for (const TGmDIBReductionMode mode : {rmLow, rmHigh, rmQuality}) {
            SCOPED_TRACE(testing::Message() << "format " << int(format) << " mode " << int(mode));
            TGmDIB direct, copied;
            for (TGmDIB* dib : {&direct, &copied}) {
                dib->ReductionMode = mode;
                // The white colour for the 1-bit conversion is one the picture holds, so that
                // conversion marks some pixels.
                dib->MonoWhiteColor = bitmap.Pixel(2, 3);
            }
            direct.AssignConverted(bitmap, format);
            copied.Assign(&bitmap);
            copied.SetPixelFormat(format);
            // The clipboard bytes cover the header, the colour table and the pixel data, so any
            // difference between the two paths shows.
            EXPECT_EQ(direct.InternalDIB().SaveToClipboardFormat(),
                      copied.InternalDIB().SaveToClipboardFormat());
        }
    TGmDIB dib;
    // A 0 x 0 bitmap is refused and the DIB keeps its default width of 1.
    EXPECT_THROW(dib.AssignConverted(TBitmap(0, 0, pf32bit), dib8Bit), EGmDIBInvalidDIBPara);
    EXPECT_EQ(dib.Width(), 1);
}

TEST(GmDIBObject, RleDIBGivesADecodedEightBitBitmapWithItsPalette) {
    TGmDIB dib;
    FillTrueColor(dib, 40, 3, [](int x, int) {
        // Two colours only, black on the left and (200, 0, 0) from column 20, so the 8-bit RLE
        // table has two entries.
        return Rgb{static_cast<uint8_t>(x < 20 ? 0 : 200), 0, 0};
    });
    dib.SetPixelFormat(dib8BitRLE);
    TBitmap bitmap;
    bitmap.Assign(&dib);
    EXPECT_EQ(bitmap.PixelFormat(), pf8bit);
    EXPECT_EQ(bitmap.Palette()->palPalEntry.size(), 2u);
    // The bitmap is decoded to plain 8 bits with its own two-entry palette, a handle distinct from
    // the DIB's.
    EXPECT_NE(bitmap.Palette(), dib.Palette());
    EXPECT_EQ(bitmap.Pixel(25, 1), RGBColor(200, 0, 0));
    EXPECT_EQ(bitmap.Pixel(3, 2), RGBColor(0, 0, 0));
}

TEST(GmDIBObject, ClipboardBlockRoundTripsAndAnswersFormatEight) {
    TGmDIB dib;
    FillTrueColor(dib, 6, 5, FPixel);
    dib.SetPixelFormat(dib4Bit);
    unsigned format = 0;
    HGLOBAL block;
    HPALETTE palette = dib.Palette();
    // Format 8 is CF_DIB, and the palette out parameter comes back null although the DIB has a
    // palette.
    dib.SaveToClipboardFormat(format, block, palette);
    EXPECT_EQ(format, 8u);
    EXPECT_EQ(palette, nullptr);
    TClipboard clipboard;
    clipboard.SetAsHandle(CF_DIB, block);
    TGmDIB back;
    back.Assign(&clipboard);
    // Reading from the clipboard leaves it closed.
    EXPECT_FALSE(clipboard.IsOpen());
    const TDIBRecord& a = dib.InternalDIB().Record;
    const TDIBRecord& b = back.InternalDIB().Record;
    // Header, colour table and pixel bytes all survive the trip through the clipboard block
    // unchanged.
    EXPECT_EQ(dib.InternalDIB().InfoBytes(), back.InternalDIB().InfoBytes());
    ASSERT_EQ(a.ImageSize(), b.ImageSize());
    EXPECT_EQ(std::memcmp(a.Memory.Bits(), b.Memory.Bits(), a.Memory.Size()), 0);
    // Only format 8 is accepted, and a null block is refused even for format 8; both throw
    // EInvalidGraphic.
    EXPECT_THROW(back.LoadFromClipboardFormat(2, block, nullptr), EInvalidGraphic);
    EXPECT_THROW(back.LoadFromClipboardFormat(8, nullptr, nullptr), EInvalidGraphic);
}

TEST(GmDIBObject, RegistersForDibFilesAndClipboardFormatEight) {
    RegisterGmDIB();
    const auto file = TPicture::FindFileFormat("DIB");
    ASSERT_TRUE(file);
    EXPECT_EQ(file->description, "Device Independent Bitmap");
    EXPECT_STREQ(file->create()->ClassName(), "TGmDIB");
    ASSERT_TRUE(TPicture::FindClipboardFormat(8));
    // Unregistering removes both the file entry and the clipboard entry.
    UnregisterGmDIB();
    EXPECT_FALSE(TPicture::FindFileFormat("dib"));
    EXPECT_FALSE(TPicture::FindClipboardFormat(8));
}

TEST(GmDIBObject, UseFMOFollowsTheDefaultAndStaysWithThePicture) {
    TGmDIB mapped;
    EXPECT_TRUE(mapped.UseFMO());
    DefaultUseFMO = false;
    TGmDIB heap;
    // The default is restored at once so later tests start from it; heap keeps the setting it was
    // created with, even after SetWidth rebuilds its picture.
    DefaultUseFMO = true;
    EXPECT_FALSE(heap.UseFMO());
    heap.SetWidth(5);
    EXPECT_FALSE(heap.UseFMO());
}

// Whatever memory a released picture leaves behind, a new picture shows only its own
// pixels: zero for a blank one, and zero row padding after an assignment.
TEST(GmDIBObject, ReusedPixelMemoryShowsNothingOfTheOldPicture) {
    // Builds a 1001 x 700 picture and fills all its pixel memory with 0xEE before the lambda
    // releases it.
    auto dirty = [] {
        TGmDIB old;
        FillTrueColor(old, 1001, 700, [](int, int) { return Rgb{7, 7, 7}; });
        TDIBRecord& record = old.InternalDIB().Record;
        std::memset(record.Memory.Bits(), 0xEE, record.Memory.Size());
    };
    dirty();
    TGmDIB blank;
    FillTrueColor(blank, 1001, 700, [](int, int) { return Rgb{0, 0, 0}; });
    const TDIBMemory& memory = blank.InternalDIB().Record.Memory;
    EXPECT_TRUE(std::all_of(memory.Bits(), memory.Bits() + memory.Size(),
                            [](uint8_t b) { return b == 0; }));
    dirty();
    TBitmap capture(1001, 700, pf32bit);
    TGmDIB assigned;
    assigned.Assign(&capture);
    const TDIBRecord& record = assigned.InternalDIB().Record;
    for (int32_t y = 0; y < record.Height(); ++y)
        for (uint64_t i = uint64_t{3} * 1001; i < record.Stride(); ++i)
            ASSERT_EQ(record.Row(y)[i], 0) << "padding of row " << y;
}

}  // namespace
}  // namespace glimmo::test
