// The seven file types written to memory from one small asymmetric capture, checked byte
// by byte where the format is fixed and decoded by Qt's readers and pngcheck.
#include "document/SaveFormats.h"

#include <gtest/gtest.h>

#include <QImage>
#include <set>

#include "dib/GmDIB.h"
#include "document/DispCopy.h"
#include "support/PngTestSupport.h"
#include "toolkit/Exceptions.h"

namespace glimmo {
namespace {

using test::Chunk;

// A red "F" on blue with a white and a green corner: no symmetry, odd width.
TBitmap saveFixture() {
    // Starts from the shared "F" bitmap, then marks two bottom corners so that mirrored or flipped
    // output shows up in the pixel checks.
    TBitmap bitmap = test::MakeFBitmap(pf32bit, 7, 5);
    bitmap.SetPixel(0, 4, clWhite);
    bitmap.SetPixel(6, 4, clLime);
    return bitmap;
}

// Writes the capture as the given type into a memory stream and returns the stream's bytes. By
// default the capture is the asymmetric fixture.
std::vector<uint8_t> write(TSaveFileType type, const TSettings& settings,
                           const std::string& comment = {},
                           const TBitmap& capture = saveFixture()) {
    TMemoryStream stream;
    WriteCapture(capture, type, settings, comment, stream);
    return test::StreamBytes(stream);
}

// Red on the left, blue on the right: wide enough areas for JPEG's chroma blocks.
TBitmap halves() {
    // Left of column 16 is red and the rest is blue. A 33 by 17 size gives each side enough whole
    // blocks that JPEG colour loss stays small away from the border.
    TBitmap bitmap(33, 17, pf32bit);
    for (int y = 0; y < 17; ++y)
        for (int x = 0; x < 33; ++x) bitmap.SetPixel(x, y, x < 16 ? clRed : clBlue);
    return bitmap;
}

// Decodes with Qt's reader for the named format. An empty or wrong file gives a null QImage, which
// the size checks then catch.
QImage decode(const std::vector<uint8_t>& bytes, const char* format) {
    return QImage::fromData(bytes.data(), static_cast<int>(bytes.size()), format);
}

// Reads a little-endian 32-bit value. The top byte is widened to uint32_t before the 24-bit shift,
// because an int-promoted byte of 0x80 or more shifted that far would overflow a signed int.
uint32_t le32(const std::vector<uint8_t>& b, size_t at) {
    return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | uint32_t(b[at + 3]) << 24;
}
// The big-endian form widens the first byte for the same reason. PNG stores its numbers this way.
uint32_t be32(const std::vector<uint8_t>& b, size_t at) {
    return uint32_t(b[at]) << 24 | b[at + 1] << 16 | b[at + 2] << 8 | b[at + 3];
}

// Counts distinct ARGB values, so a palette type's output can be held to its palette size.
int colourCount(const QImage& image) {
    std::set<QRgb> colours;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) colours.insert(image.pixel(x, y));
    return static_cast<int>(colours.size());
}

void expectSamePixels(const QImage& image) {
    const TBitmap source = saveFixture();
    ASSERT_EQ(image.size(), QSize(7, 5));
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 7; ++x) {
            const TColor c = source.Pixel(x, y);
            // Alpha is masked out on both sides, because decoders return opaque pixels and only
            // the colour must match.
            EXPECT_EQ(image.pixel(x, y) & 0xFFFFFF,
                      qRgb(GetRValue(c), GetGValue(c), GetBValue(c)) & 0xFFFFFF)
                << x << "," << y;
        }
}

// Looks for the byte pair 0xFF, marker. Inside JPEG's coded data a 0xFF byte is followed by a
// stuffed zero, so a pair with a frame marker such as 0xC0 or 0xC2 can only be a real marker.
bool hasMarker(const std::vector<uint8_t>& jpeg, uint8_t marker) {
    for (size_t i = 0; i + 1 < jpeg.size(); ++i)
        if (jpeg[i] == 0xFF && jpeg[i + 1] == marker) return true;
    return false;
}

// Types 1 to 4 are the four bitmap types at 1, 4, 8 and 24 bits. maxColours bounds the palette
// types, and the 24-bit type is compared pixel by pixel instead.
TEST(SaveFormats, BitmapTypesWriteTheirDepthAndResolution) {
    const int bits[] = {1, 4, 8, 24};
    const int maxColours[] = {2, 16, 256, 0};
    for (int dpi : {96, 72}) {
        TSettings settings = DefaultSettings();
        settings.BmpDpi = dpi;
        for (int index = 1; index <= 4; ++index) {
            SCOPED_TRACE(testing::Message() << "type " << index << " dpi " << dpi);
            const TSaveFileType type = SaveFileTypes[size_t(index - 1)].Type;
            const auto bytes = write(type, settings);
            // 54 bytes is the 14-byte file header plus the 40-byte info header. Offset 28 is the
            // bit count, and offsets 38 and 42 are the horizontal and vertical pixels per metre.
            ASSERT_GT(bytes.size(), 54u);
            EXPECT_EQ(bytes[0], 'B');
            EXPECT_EQ(bytes[1], 'M');
            EXPECT_EQ(bytes[28] | bytes[29] << 8, bits[index - 1]);
            // 96 dpi divided by 0.0254 metres per inch is 3779.53, and 72 dpi gives 2834.65. Both
            // are truncated.
            const uint32_t ppm = dpi == 96 ? 3779 : 2834;
            EXPECT_EQ(le32(bytes, 38), ppm);
            EXPECT_EQ(le32(bytes, 42), ppm);
            const QImage image = decode(bytes, "BMP");
            ASSERT_EQ(image.size(), QSize(7, 5));
            if (type == TSaveFileType::FullColorBitmap)
                expectSamePixels(image);
            else
                EXPECT_LE(colourCount(image), maxColours[index - 1]);
        }
    }
}

// A PNG file's chunks but the modification time, which follows the clock.
std::vector<std::pair<std::string, std::vector<uint8_t>>> timeless(
    const std::vector<uint8_t>& png) {
    // tIME is dropped because two writes made at different moments differ only there.
    std::vector<std::pair<std::string, std::vector<uint8_t>>> chunks;
    for (const Chunk& chunk : test::ParseChunks(png))
        if (chunk.type != "tIME") chunks.emplace_back(chunk.type, chunk.data);
    return chunks;
}

// A full-colour capture goes to the bitmap and PNG writers without a 24-bit copy of it;
// a 24-bit capture still goes through one. Both must give the same file: every row
// padding of the 24-bit rows, the fourth byte of the 32-bit pixels set, and the PNG
// options that read the pixels (the smaller-file filtering, interlace, tRNS, bKGD).
TEST(SaveFormats, FullColourCapturesWriteWhatTheirTwentyFourBitCopiesWrite) {
    // As 24-bit rows these widths take 3, 6, 9, 12 and 21 bytes. Rounding to 4 bytes adds 1, 2, 3,
    // 0 and 3 bytes, which covers every padding.
    for (const int width : {1, 2, 3, 4, 7}) {
        SCOPED_TRACE(testing::Message() << "width " << width);
        TBitmap capture(width, 70, pf32bit);
        for (int y = 0; y < 70; ++y)
            for (int x = 0; x < width; ++x) {
                capture.SetPixel(x, y, RGBColor(x * 40 + y, y * 3, 255 - x * 30 - y % 5));
                // Byte 3 of each 32-bit pixel is the fourth byte, which the 24-bit copy does not
                // have. Matching files show the writer ignores it.
                capture.ScanLine(y)[4 * x + 3] = 0x5A;
            }
        TBitmap copy = capture;
        copy.SetPixelFormat(pf24bit);
        TSettings settings = DefaultSettings();
        EXPECT_EQ(write(TSaveFileType::FullColorBitmap, settings, "", capture),
                  write(TSaveFileType::FullColorBitmap, settings, "", copy));
        settings.TransChk = settings.PngBkChk = true;
        // The transparent colour is one that really occurs, so tRNS handling has pixels to act on.
        // Both the tRNS and bKGD options are switched on.
        settings.TransColor = capture.Pixel(0, 0);
        settings.PngBkColor = clLime;
        for (const bool small : {false, true})
            for (const bool interlace : {false, true}) {
                SCOPED_TRACE(testing::Message() << "small " << small << " interlace " << interlace);
                settings.PngSmall = small;
                settings.Interlace = interlace;
                EXPECT_EQ(timeless(write(TSaveFileType::FullColorPng, settings, "", capture)),
                          timeless(write(TSaveFileType::FullColorPng, settings, "", copy)));
            }
    }
}

// The fewer-colour types reduce a 32-bit capture from its own rows, a 24-bit capture from
// the 24-bit DIB made of it. Both must give the same files, progress reports and clipboard
// copies at every depth and in both reduction modes: every row padding, the fourth byte of
// the 32-bit pixels set, few colours and, in the widest case, more than the quality
// reduction counts exactly.
TEST(SaveFormats, FewerColourCapturesWriteWhatTheirTwentyFourBitCopiesWrite) {
    // One progress callback call, kept whole so that the two runs' report lists can be compared
    // for equality.
    struct Report {
        TProgressStage stage;
        uint8_t percent;
        bool redraw;
        TRect rect;
        std::string message;
        bool operator==(const Report&) const = default;
    };
    const TSaveFileType types[] = {TSaveFileType::MonoBitmap, TSaveFileType::Color16Bitmap,
                                   TSaveFileType::Color256Bitmap, TSaveFileType::Color256Png};
    // The narrow widths cover every row padding. 300 by 240 gives blue values from (x >> 8) * 64 +
    // (x & 63), so columns past 255 add colours and the image has more colours than the quality
    // reduction keeps exactly.
    for (const auto& [width, height] :
         {std::pair{1, 70}, {2, 70}, {3, 70}, {4, 70}, {5, 70}, {7, 70}, {300, 240}}) {
        TBitmap capture(width, height, pf32bit);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                capture.SetPixel(x, y, RGBColor((x * 37 + y) & 255, y, (x >> 8) * 64 + (x & 63)));
                capture.ScanLine(y)[4 * x + 3] = 0x5A;
            }
        TBitmap copy = capture;
        copy.SetPixelFormat(pf24bit);
        for (const bool quality : {false, true}) {
            TSettings settings = DefaultSettings();
            settings.ReduceQuality = quality;
            for (const TSaveFileType type : types) {
                SCOPED_TRACE(testing::Message() << "width " << width << " quality " << quality
                                                << " type " << SaveFileTypeNumber(type));
                std::vector<Report> reports[2];
                std::vector<uint8_t> files[2];
                for (int i = 0; i < 2; ++i) {
                    TMemoryStream stream;
                    // Run 0 writes the 32-bit capture and run 1 writes the 24-bit copy. Each run
                    // collects its own progress reports.
                    WriteCapture(i == 0 ? capture : copy, type, settings, "", stream,
                                 [&](TGraphic*, TProgressStage stage, uint8_t percent, bool redraw,
                                     const TRect& rect, const std::string& message) {
                                     reports[i].push_back({stage, percent, redraw, rect, message});
                                 });
                    files[i] = test::StreamBytes(stream);
                }
                // The palette PNG carries a clock-based tIME chunk, so it is compared without that
                // chunk. The bitmap types are compared byte for byte.
                if (type == TSaveFileType::Color256Png)
                    EXPECT_EQ(timeless(files[0]), timeless(files[1]));
                else
                    EXPECT_EQ(files[0], files[1]);
                EXPECT_EQ(reports[0], reports[1]);
                // Only the mono bitmap writes with no progress reports. Every other type must
                // report at least once.
                EXPECT_EQ(reports[0].empty(), type == TSaveFileType::MonoBitmap);
            }
            // The clipboard conversion takes no settings argument, so this pass's settings are put
            // in the global Settings. They are cleared again afterwards so that later tests start
            // clean.
            Settings = settings;
            for (const int depth : {1, 4, 8}) {
                SCOPED_TRACE(testing::Message() << "width " << width << " quality " << quality
                                                << " copy at " << depth);
                EXPECT_EQ(
                    ConvertForClipboard(capture, depth)->InternalDIB().SaveToClipboardFormat(),
                    ConvertForClipboard(copy, depth)->InternalDIB().SaveToClipboardFormat());
            }
            Settings = TSettings{};
        }
    }
}

TEST(SaveFormats, JpegCarriesDensityAndModeAndDecodes) {
    TSettings settings = DefaultSettings();
    settings.Quality = 100;
    settings.Progress = false;
    auto bytes = write(TSaveFileType::Jpeg, settings, "", halves());
    const std::vector<uint8_t> head(bytes.begin(), bytes.begin() + 18);
    // SOI, then an APP0 segment of 16 bytes with "JFIF", a zero byte and version 1.1. Byte 13 is 1
    // for dots per inch, then 72 for both densities.
    EXPECT_EQ(head, test::Bytes({0xFF, 0xD8, 0xFF, 0xE0, 0x00, 0x10, 'J', 'F', 'I', 'F', 0, 1, 1,
                                 0x01, 0x00, 0x48, 0x00, 0x48}));
    EXPECT_TRUE(hasMarker(bytes, 0xC0));  // baseline
    EXPECT_FALSE(hasMarker(bytes, 0xC2));
    const QImage image = decode(bytes, "JPEG");
    ASSERT_EQ(image.size(), QSize(33, 17));
    for (const QPoint at : {QPoint(3, 2), QPoint(10, 14)})
        EXPECT_LT(std::abs(qRed(image.pixel(at)) - 255) + qGreen(image.pixel(at)) +
                      qBlue(image.pixel(at)),
                  12);
    for (const QPoint at : {QPoint(22, 2), QPoint(31, 15)})
        EXPECT_LT(qRed(image.pixel(at)) + qGreen(image.pixel(at)) +
                      std::abs(qBlue(image.pixel(at)) - 255),
                  12);

    settings.Progress = true;
    settings.JpegDpi = 0x12345;  // only the low 16 bits fit
    bytes = write(TSaveFileType::Jpeg, settings);
    // The density unit byte, then 0x2345 for both X and Y, because 0x12345 keeps only its low 16
    // bits.
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin() + 13, bytes.begin() + 18),
              test::Bytes({0x01, 0x23, 0x45, 0x23, 0x45}));
    EXPECT_TRUE(hasMarker(bytes, 0xC2));  // progressive
    EXPECT_EQ(decode(bytes, "JPEG").size(), QSize(7, 5));
}

// The chunks the writer always puts in; anything else must have been asked for.
const std::set<std::string> alwaysWritten{"IHDR", "tIME", "tEXt", "tpNG", "gAMA",
                                          "PLTE", "pHYs", "IDAT", "IEND"};

// Each case starts from the defaults and changes at most one setting or the comment, so any chunk
// outside alwaysWritten must come from that change.
TEST(SaveFormats, PngTypesWriteTheAskedChunksOnly) {
    struct Case {
        const char* name;
        TSaveFileType index;
        // Each case's tweak is a captureless lambda that converts to this function pointer.
        void (*tweak)(TSettings&);
        std::string comment;
    };
    const Case cases[] = {
        {"defaults", TSaveFileType::FullColorPng, [](TSettings&) {}, ""},
        {"palette", TSaveFileType::Color256Png, [](TSettings&) {}, ""},
        {"stored", TSaveFileType::FullColorPng, [](TSettings& s) { s.Compress = 0; }, ""},
        {"smallest", TSaveFileType::FullColorPng, [](TSettings& s) { s.Compress = 3; }, ""},
        {"progressive off", TSaveFileType::FullColorPng, [](TSettings& s) { s.Interlace = false; },
         ""},
        {"background", TSaveFileType::FullColorPng,
         [](TSettings& s) { s.PngBkChk = true, s.PngBkColor = RGBColor(1, 2, 3); }, ""},
        {"transparent", TSaveFileType::Color256Png,
         [](TSettings& s) { s.TransChk = true, s.TransColor = clRed; }, ""},
        {"latin comment", TSaveFileType::FullColorPng, [](TSettings&) {}, "hello"},
        {"japanese comment", TSaveFileType::Color256Png, [](TSettings&) {}, "画面"},
        {"dpi", TSaveFileType::FullColorPng, [](TSettings& s) { s.PngDpi = 144; }, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TSettings settings = DefaultSettings();
        c.tweak(settings);
        // pngcheck must find no error, and the chunk list is then checked against what the
        // settings ask for.
        const auto bytes = write(c.index, settings, c.comment);
        EXPECT_EQ(test::PngCheckFailure(bytes), "");
        const auto chunks = test::ParseChunks(bytes);
        std::set<std::string> extra;
        for (const Chunk& chunk : chunks)
            if (!alwaysWritten.contains(chunk.type)) extra.insert(chunk.type);
        std::set<std::string> asked;
        if (settings.PngBkChk) asked.insert("bKGD");
        if (settings.TransChk) asked.insert("tRNS");
        // A comment that is not Latin text goes in an iTXt chunk. A Latin comment adds a second
        // tEXt chunk, as checked below.
        if (c.comment == "画面") asked.insert("iTXt");
        EXPECT_EQ(extra, asked);
        int textChunks = 0;
        for (const Chunk& chunk : chunks) textChunks += chunk.type == "tEXt";
        EXPECT_EQ(textChunks, c.comment == "hello" ? 2 : 1);  // "Software" always

        const Chunk* header = test::FindChunk(chunks, "IHDR");
        ASSERT_NE(header, nullptr);
        // IHDR data byte 9 is the colour type, 3 for a palette image and 2 for RGB. Byte 12 is the
        // interlace method.
        EXPECT_EQ(header->data[9], c.index == TSaveFileType::Color256Png ? 3 : 2);  // colour type
        EXPECT_EQ(header->data[12], settings.Interlace ? 1 : 0);                    // Adam7
        const Chunk* phys = test::FindChunk(chunks, "pHYs");
        ASSERT_NE(phys, nullptr);
        // The pHYs density must be the chosen dpi converted to pixels per metre. Unit byte 8 equal
        // to 1 means metres.
        EXPECT_EQ(be32(phys->data, 0), uint32_t(DpiToPelsPerMeter(settings.PngDpi)));
        EXPECT_EQ(be32(phys->data, 4), uint32_t(DpiToPelsPerMeter(settings.PngDpi)));
        EXPECT_EQ(phys->data[8], 1);
        const Chunk* data = test::FindChunk(chunks, "IDAT");
        ASSERT_NE(data, nullptr);
        if (settings.Compress == 0) {
            // IDAT starts with the two-byte zlib header. Bits 1 and 2 of the next byte are the
            // first deflate block's type, and 0 means a stored block.
            EXPECT_EQ(data->data[2] & 0x06, 0);  // a stored block
        }
        if (settings.Compress == 3) {
            // The top two bits of the zlib header's second byte are the compression level field,
            // and 3 means the highest level.
            EXPECT_EQ(data->data[1] >> 6, 3);  // level 9
        }

        const QImage image = decode(bytes, "PNG");
        ASSERT_EQ(image.size(), QSize(7, 5));
        if (c.index == TSaveFileType::FullColorPng)
            expectSamePixels(image);
        else
            EXPECT_LE(colourCount(image), 256);
        if (!c.comment.empty()) {
            EXPECT_EQ(image.text("Comment").toStdString(), c.comment);
        }
    }
}

// Captures of 16- and 24-bit screens: every type still writes the right colours.
TEST(SaveFormats, CapturesOfOtherDepthsSaveInEveryType) {
    // Indexed by type number, which starts at 1, so entry 0 is never used.
    const char* formats[] = {"", "BMP", "BMP", "BMP", "BMP", "JPEG", "PNG", "PNG"};
    for (const TPixelFormat depth : {pf16bit, pf24bit}) {
        TBitmap capture = halves();
        capture.SetPixelFormat(depth);
        for (const TSaveFileTypeInfo& type : SaveFileTypes) {
            const int index = SaveFileTypeNumber(type.Type);
            SCOPED_TRACE(testing::Message() << "depth " << depth << " type " << index);
            const QImage image =
                decode(write(type.Type, DefaultSettings(), "", capture), formats[index]);
            ASSERT_EQ(image.size(), QSize(33, 17));
            // The mono type dithers the red and blue halves into black and white, so its colours
            // are not checked.
            if (type.Type == TSaveFileType::MonoBitmap) continue;  // dithered
            // (4,8) lies in the red half and (28,8) in the blue half, both well away from the
            // border.
            EXPECT_GT(qRed(image.pixel(4, 8)), 200);
            EXPECT_LT(qBlue(image.pixel(4, 8)), 40);
            EXPECT_GT(qBlue(image.pixel(28, 8)), 200);
            EXPECT_LT(qRed(image.pixel(28, 8)), 40);
        }
    }
}

// 200 colours that differ in their low bits, which the default reduction merges.
TBitmap twoHundredColours() {
    // 391 pixels repeat k from 0 to 199. Red is 100 plus k mod 7 and green is 40 plus k divided by
    // 7, so every k has its own colour, and the blue alternates between 200 and 201.
    TBitmap bitmap(23, 17, pf32bit);
    for (int y = 0; y < 17; ++y)
        for (int x = 0; x < 23; ++x) {
            const int k = (x + 23 * y) % 200;
            bitmap.SetPixel(x, y, RGBColor(100 + k % 7, 40 + k / 7, k & 1 ? 200 : 201));
        }
    return bitmap;
}

TEST(SaveFormats, QualityReductionKeepsFewColoursExactInFilesAndCopies) {
    const TBitmap capture = twoHundredColours();
    TSettings settings = DefaultSettings();
    for (bool quality : {false, true}) {
        settings.ReduceQuality = quality;
        for (auto [index, format] : {std::pair{TSaveFileType::Color256Bitmap, "BMP"},
                                     {TSaveFileType::Color256Png, "PNG"}}) {
            SCOPED_TRACE(testing::Message()
                         << "type " << SaveFileTypeNumber(index) << " quality " << quality);
            const QImage image = decode(write(index, settings, "", capture), format);
            ASSERT_EQ(image.size(), QSize(23, 17));
            bool exact = true;
            for (int y = 0; y < 17; ++y)
                for (int x = 0; x < 23; ++x) {
                    const TColor c = capture.Pixel(x, y);
                    exact &= (image.pixel(x, y) & 0xFFFFFF) ==
                             (qRgb(GetRValue(c), GetGValue(c), GetBValue(c)) & 0xFFFFFF);
                }
            // Only the quality reduction keeps all 200 colours exact. The default reduction merges
            // some of them, so no file matches pixel for pixel.
            EXPECT_EQ(exact, quality);
        }
        Settings = settings;
        const auto copy = ConvertForClipboard(capture, 8);
        // With the quality reduction the 8-bit clipboard copy uses exactly 200 palette entries.
        // Without it the count is different.
        EXPECT_EQ(copy->InternalDIB().Record.Header.biClrUsed == 200, quality);
    }
    Settings = TSettings{};
}

TEST(SaveFormats, SmallPngFiltersPhotoRowsAndDecodesTheSame) {
    TBitmap capture(41, 30, pf32bit);
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 41; ++x)
            capture.SetPixel(x, y, RGBColor(x * 5 + y, y * 8, 255 - x * 3 - (x * y) % 3));
    TSettings settings = DefaultSettings();
    // Interlacing is off, so the inflated data holds the rows in plain order and each row's filter
    // byte is at a fixed place.
    settings.Interlace = false;
    for (bool small : {false, true}) {
        settings.PngSmall = small;
        const auto png = write(TSaveFileType::FullColorPng, settings, "", capture);
        const auto rows = test::InflateImageData(test::ParseChunks(png));
        // Each row is one filter-type byte plus 3 bytes for each of the 41 RGB pixels, so 124
        // bytes per row and 3720 bytes for 30 rows.
        ASSERT_EQ(rows.size(), 30u * (1 + 3 * 41));
        bool filtered = false;
        // A nonzero filter byte on any row means filtering was used. That must happen only with
        // the smaller-file option.
        for (int y = 0; y < 30; ++y) filtered |= rows[size_t(y) * (1 + 3 * 41)] != 0;
        EXPECT_EQ(filtered, small);
        EXPECT_EQ(test::PngCheckFailure(png), "");
        const QImage image = decode(png, "PNG");
        ASSERT_EQ(image.size(), QSize(41, 30));
        for (int y = 0; y < 30; ++y)
            for (int x = 0; x < 41; ++x) {
                const TColor c = capture.Pixel(x, y);
                ASSERT_EQ(image.pixel(x, y) & 0xFFFFFF,
                          qRgb(GetRValue(c), GetGValue(c), GetBValue(c)) & 0xFFFFFF);
            }
    }
}

TEST(SaveFormats, DotsPerInchBecomePixelsPerMetreTruncated) {
    // 72 divided by 0.0254 is 2834.6, 96 gives 3779.5, 144 gives 5669.3 and 1 gives 39.4. Each is
    // truncated, never rounded.
    EXPECT_EQ(DpiToPelsPerMeter(72), 2834);
    EXPECT_EQ(DpiToPelsPerMeter(96), 3779);
    EXPECT_EQ(DpiToPelsPerMeter(144), 5669);
    EXPECT_EQ(DpiToPelsPerMeter(1), 39);
}

// Accepts Limit bytes, then refuses every write.
class FailingStream : public TMemoryStream {
  public:
    explicit FailingStream(int64_t limit) : limit_(limit) {}
    int64_t Write(const void* buffer, int64_t count) override {
        // Writes only what fits under the limit and returns that count. For example, at size 50 a
        // 20-byte write stores 10 bytes, and at size 60 it stores 0.
        const int64_t room = std::max<int64_t>(0, limit_ - Size());
        return TMemoryStream::Write(buffer, std::min(count, room));
    }

  private:
    int64_t limit_;
};

TEST(SaveFormats, AStreamThatFailsMidwayStopsEveryTypeWithItsError) {
    for (const TSaveFileTypeInfo& type : SaveFileTypes) {
        SCOPED_TRACE(SaveFileTypeNumber(type.Type));
        // 60 bytes is past a bitmap's 54-byte headers, so every type fails partway through and
        // must raise EStreamError instead of leaving a short file unnoticed.
        FailingStream stream(60);
        EXPECT_THROW(WriteCapture(saveFixture(), type.Type, DefaultSettings(), "", stream),
                     EStreamError);
    }
}

TEST(SaveFormats, JpegLibraryErrorsBecomeExceptionsWithTheLibrarysMessage) {
    TMemoryStream stream;
    try {
        // A 0 by 0 picture makes the JPEG library fail. Its message must come back inside
        // EInvalidGraphic with the "Write Image (JPEG)" prefix.
        WriteCapture(TBitmap(0, 0, pf32bit), TSaveFileType::Jpeg, DefaultSettings(), "", stream);
        FAIL() << "an empty picture was written";
    } catch (const EInvalidGraphic& error) {
        EXPECT_STREQ(error.what(), "Write Image (JPEG): Empty JPEG image (DNL not supported)");
    }
    // A number that is no type, forced into the enumeration, is refused all the same.
    EXPECT_THROW(
        WriteCapture(saveFixture(), static_cast<TSaveFileType>(0), DefaultSettings(), "", stream),
        EInvalidGraphicOperation);
}

}  // namespace
}  // namespace glimmo
