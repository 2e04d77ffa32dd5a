// The PNG graphic class: defaults, assignment, transparency, and writer-to-reader round
// trips that keep the options.
#include <gtest/gtest.h>

#include "png/GmPNG.h"
#include "support/PngTestSupport.h"
#include "toolkit/PictureRegistry.h"

namespace glimmo::test {
namespace {

// Saves the graphic into a memory stream and returns all of its bytes, so the tests can parse the
// chunks that SaveToStream produced.
std::vector<uint8_t> save(TGmPNG& png) {
    TMemoryStream stream;
    png.SaveToStream(stream);
    return StreamBytes(stream);
}

// MakeFBitmap's default picture is 6 pixels wide. A 24-bit row therefore holds 1 filter byte plus
// 6 times 3 = 19 bytes, which is the stride used below to find each row's filter byte.
TEST(GmPNG, FreshGraphicWritesTheDefaults) {
    TBitmap bitmap = MakeFBitmap(pf24bit);
    TGmPNG png;
    png.Assign(&bitmap);
    const auto chunks = ParseChunks(save(png));
    EXPECT_EQ(ChunkTypes(chunks),
              (std::vector<std::string>{"IHDR", "tIME", "tEXt", "tpNG", "gAMA", "IDAT", "IEND"}));
    // IHDR data holds width (4 bytes), height (4), depth, colour type at offset 9 and interlace
    // method at offset 12. Colour type 2 is truecolour and interlace 0 is none.
    EXPECT_EQ(chunks[0].data[9], 2);
    EXPECT_EQ(chunks[0].data[12], 0);
    // gAMA stores gamma times 100000 as a big-endian integer. 0x0000B18F = 45455, so the default
    // written gamma is 0.45455.
    EXPECT_EQ(FindChunk(chunks, "gAMA")->data, Bytes({0, 0, 0xB1, 0x8F}));
    const TGmPNGTime now = CurrentPNGTime();
    // tIME starts with a two-byte big-endian year, taken from the clock when the graphic has not
    // been told otherwise.
    EXPECT_EQ(chunks[1].data[0] * 256 + chunks[1].data[1], now.Year);
    const auto rows = InflateImageData(chunks);
    // Every row of the default save must use filter type 0 (None).
    for (size_t y = 0; y < 5; ++y) EXPECT_EQ(rows[y * 19], 0);
}

// A 13x7 palette picture is saved with every option set, then loaded into a new graphic. Each
// option must survive the round trip, or come back in the normalised form the reader gives it.
TEST(GmPNG, OptionsSurviveWriterToReader) {
    TBitmap bitmap = MakeFBitmap(pf8bit, 13, 7);
    TGmPNG png;
    png.Assign(&bitmap);
    png.Interlaced = true;
    // A UTF-8 comment with bytes outside ASCII, to check that the text chunk keeps multi-byte
    // characters.
    png.CommentText = "Glimmo \xE3\x82\xAD\xE3\x83\xA3\xE3\x83\x97\xE3\x83\x81\xE3\x83\xA3";
    png.BackgroundColor = 0x01000001;
    png.SetTransparentColor(clBlue);
    png.PhysUnit = 2;
    png.PhysX = png.PhysY = 144;
    png.UseCurrentTime = false;
    png.ModifiedTime = {2001, 2, 3, 4, 5, 6};
    png.Chromaticity = {31270, 32900, 64000, 33000, 30000, 60000, 15000, 6000};
    png.GifControl = {1, 0, 0, 10};
    png.SignificantBits = {6, 6, 6, 0};
    TMemoryStream stream;
    png.SaveToStream(stream);
    stream.SetPosition(0);

    TGmPNG loaded;
    loaded.LoadFromStream(stream);
    EXPECT_TRUE(loaded.Interlaced);
    // The reader ends each comment it collects with CR LF, so the loaded text is the saved text
    // plus "\r\n".
    EXPECT_EQ(loaded.CommentText, png.CommentText + "\r\n");
    EXPECT_EQ(loaded.BackgroundColor, 0x01000001);
    // The reader reports a palette transparency as 0x01000000 plus the palette index. Blue, set as
    // transparent before saving, comes back as index 0.
    EXPECT_EQ(loaded.TransparentColor(), 0x01000000);  // blue is entry 0
    EXPECT_TRUE(loaded.Image->Transparent());
    // Unit 2 with 144 per unit is written as PNG's per-metre unit, 1. 144 / 0.0254 = 5669.3,
    // stored as 5669.
    EXPECT_EQ(loaded.PhysUnit, 1);
    EXPECT_EQ(loaded.PhysX, 5669);
    // Gamma was never set on the source, so this is the writer's default value read back from
    // gAMA.
    EXPECT_DOUBLE_EQ(loaded.Gamma, 0.45455);
    EXPECT_EQ(loaded.ModifiedTime, png.ModifiedTime);
    EXPECT_EQ(loaded.Chromaticity, png.Chromaticity);
    EXPECT_EQ(loaded.GifControl, png.GifControl);
    EXPECT_EQ(loaded.SignificantBits, png.SignificantBits);
    EXPECT_EQ(loaded.FileBitDepth, 8);
    ASSERT_EQ(loaded.Image->PixelFormat(), pf8bit);
    for (int y = 0; y < 7; ++y)
        for (int x = 0; x < 13; ++x) ASSERT_EQ(loaded.Image->Pixel(x, y), bitmap.Pixel(x, y));

    // Saved again with the clock off, the file's ancillary data comes out unchanged.
    loaded.UseCurrentTime = false;
    const auto again = ParseChunks(save(loaded));
    const auto first = ParseChunks(StreamBytes(stream));
    // Only ancillary chunks are compared. Each must be present in both saves, since FindChunk's
    // result is dereferenced without a check.
    for (const char* type : {"tIME", "cHRM", "gIFg", "sBIT", "pHYs", "bKGD", "tRNS"})
        EXPECT_EQ(FindChunk(again, type)->data, FindChunk(first, type)->data) << type;
}

// Assign copies the picture, the mask's contents, the compression level, the comment and the
// transparent colour. It resets GifControl to its default and leaves HasMask false even when the
// source had it set.
TEST(GmPNG, AssignCopiesPictureMaskAndOptionsButNotHasMask) {
    TBitmap bitmap = MakeFBitmap(pf24bit);
    TGmPNG source;
    source.Assign(&bitmap);
    source.Mask->Assign(&bitmap);
    source.HasMask = true;
    source.CompressionLevel = 9;
    source.CommentText = "c";
    source.SetTransparentColor(clRed);
    source.GifControl = {1, 1, 1, 1};
    TGmPNG copy;
    copy.Assign(&source);
    EXPECT_EQ(copy.Image->Pixel(1, 1), clRed);
    EXPECT_EQ(copy.Mask->Width(), 6);
    EXPECT_FALSE(copy.HasMask);
    EXPECT_EQ(copy.CompressionLevel, 9);
    EXPECT_EQ(copy.CommentText, "c");
    EXPECT_EQ(copy.TransparentColor(), clRed);
    EXPECT_EQ(copy.GifControl, (TGmGifControl{}));
    // The source must be unchanged by being copied from.
    EXPECT_EQ(source.Image->Pixel(1, 1), clRed);

    TBitmap back;
    // TBitmap::Assign with a TGmPNG source goes through the graphic's AssignTo. The copy's pixel
    // (0,0) is blue, as in the source bitmap.
    back.Assign(&copy);  // through AssignTo
    EXPECT_EQ(back.Pixel(0, 0), clBlue);
}

// On an empty graphic the transparent colour is still stored and read back. SetWidth does not make
// the graphic non-empty, and only one OnChange event comes from these two calls.
TEST(GmPNG, TransparentColourAndSizeOnEmptyAndFilledGraphics) {
    TGmPNG png;
    int changes = 0;
    png.OnChange = [&](TGraphic*) { ++changes; };
    png.SetTransparentColor(clRed);
    EXPECT_EQ(png.TransparentColor(), clRed);
    png.SetWidth(10);
    EXPECT_TRUE(png.Empty());
    EXPECT_EQ(changes, 1);

    TBitmap bitmap = MakeFBitmap(pf24bit);
    png.Assign(&bitmap);
    png.SetTransparent(true);
    EXPECT_TRUE(png.Image->Transparent());
    // A transparent colour of -1 turns transparency off on both the image and the graphic.
    png.SetTransparentColor(-1);
    EXPECT_FALSE(png.Image->Transparent());
    EXPECT_FALSE(png.Transparent());
}

// WriteData on an empty graphic writes nothing. On a filled one it ignores Interlaced and
// IDATSize: IHDR still says interlace 0, and ReadData can read the result back. SaveToStream with
// the same settings raises EGmPNG instead.
TEST(GmPNG, WriteDataUsesTheWriterDefaultsAndSkipsEmptyPictures) {
    TGmPNG png;
    TMemoryStream stream;
    png.WriteData(stream);
    EXPECT_EQ(stream.Size(), 0);
    TBitmap bitmap = MakeFBitmap(pf24bit, 9, 9);
    png.Assign(&bitmap);
    png.Interlaced = true;
    png.IDATSize = 5;  // not used by WriteData
    png.WriteData(stream);
    EXPECT_EQ(ParseChunks(StreamBytes(stream))[0].data[12], 0);
    stream.SetPosition(0);
    TGmPNG read;
    read.ReadData(stream);
    EXPECT_EQ(read.Image->Pixel(1, 1), clRed);
    EXPECT_THROW(save(png), EGmPNG);
}

// The picture registry must map the "png" extension to a factory that creates a TGmPNG.
TEST(GmPNG, IsRegisteredForPngFiles) {
    const auto format = TPicture::FindFileFormat("png");
    ASSERT_TRUE(format.has_value());
    EXPECT_EQ(format->description, "PNG Format");
    EXPECT_STREQ(format->create()->ClassName(), "TGmPNG");
}

}  // namespace
}  // namespace glimmo::test
