// The writer's per-picture filter choice: flat UI pictures stay unfiltered, smooth
// photograph-like ones are filtered, the file is no larger than the better of the two
// fixed choices, and independent readers get the source pixels back.
#include <gtest/gtest.h>

#include "support/PngTestSupport.h"

namespace glimmo::test {
namespace {

// Odd width; more rows than one sample band.
constexpr int Width = 131, Height = 150;
// Large enough that the rows are compressed on several cores.
constexpr int LargeWidth = 401, LargeHeight = 600;

// Like a screenshot of a window: a 20-row title band in one blue, then light grey with dark
// diagonal strokes in 12 of every 18 rows and none in the first 9 columns. Long flat runs like
// these are expected to compress best unfiltered.
TBitmap flatPicture(int width, int height) {
    TBitmap bitmap(width, height, pf24bit);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const bool text = (x / 3 + y) % 11 == 0 && y % 18 < 12 && x > 8;
            bitmap.SetPixel(x, y,
                            y < 20 ? RGBColor(40, 70, 160)
                                   : (text ? RGBColor(20, 20, 24) : RGBColor(240, 240, 240)));
        }
    return bitmap;
}

// Each channel changes by small steady steps between neighbours, and blue gets a 0 to 2 jitter
// from (x * y) % 3. Filtering is expected to pay off for a picture like this.
TBitmap smoothPicture(int width, int height) {
    TBitmap bitmap(width, height, pf24bit);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            bitmap.SetPixel(x, y,
                            RGBColor(static_cast<uint8_t>(x + y), static_cast<uint8_t>(2 * y),
                                     static_cast<uint8_t>(255 - x - (x * y) % 3)));
    return bitmap;
}

// Runs the shared Encode helper with only the filter mode and interlace set, so the tests can
// compare the modes on the same bitmap.
std::vector<uint8_t> encode(TBitmap& bitmap, TPngFilterMode filterMode, int interlaced) {
    return Encode(bitmap, [&](TGmPNGWriteStream& w) {
        w.FilterMode = filterMode;
        w.Interlaced = interlaced;
    });
}

// In every case, Smallest must be within 1 percent of the smaller of the Adaptive and None
// outputs. For example, if the best fixed choice gives 10000 bytes, up to 10100 bytes are
// accepted.
TEST(PngFilterChoice, PicksTheSmallerFilteringAndDecodesToTheSourcePixels) {
    struct Case {
        const char* name;
        TBitmap (*make)(int, int);
        int width, height;
        bool filtered;
    } cases[] = {{"flat", flatPicture, Width, Height, false},
                 {"smooth", smoothPicture, Width, Height, true},
                 {"large flat", flatPicture, LargeWidth, LargeHeight, false},
                 {"large smooth", smoothPicture, LargeWidth, LargeHeight, true}};
    for (const Case& c : cases)
        for (int interlaced : {0, 1}) {
            SCOPED_TRACE(testing::Message() << c.name << " interlace " << interlaced);
            TBitmap bitmap = c.make(c.width, c.height);
            const int width = c.width, height = c.height;
            const auto png = encode(bitmap, TPngFilterMode::Smallest, interlaced);
            const size_t best =
                std::min(encode(bitmap, TPngFilterMode::Adaptive, interlaced).size(),
                         encode(bitmap, TPngFilterMode::None, interlaced).size());
            EXPECT_LE(png.size(), best + best / 100);
            // Only non-interlaced image data is one run of whole rows, each 1 filter byte plus 3 *
            // width bytes (394 for width 131). That lets each row's filter byte be read at a fixed
            // stride: flat pictures must have none set, and smooth ones at least one.
            if (!interlaced) {
                const auto rows = InflateImageData(ParseChunks(png));
                ASSERT_EQ(rows.size(), size_t(height) * (1 + 3 * width));
                bool anyFilter = false;
                for (int y = 0; y < height; ++y)
                    anyFilter |= rows[size_t(y) * (1 + 3 * width)] != 0;
                EXPECT_EQ(anyFilter, c.filtered);
            }
            // An empty failure text from PngCheckFailure means pngcheck accepted the file. Qt then
            // has to produce the source colours with full alpha.
            EXPECT_EQ(PngCheckFailure(png), "");
            const QtPicture qt = DecodeWithQt(png);
            ASSERT_EQ(qt.width, width);
            ASSERT_EQ(qt.height, height);
            for (int y = 0; y < height; ++y)
                for (int x = 0; x < width; ++x) {
                    const TColor s = bitmap.Pixel(x, y);
                    const uint32_t expected = 0xFF000000u | (uint32_t{GetRValue(s)} << 16) |
                                              (GetGValue(s) << 8) | GetBValue(s);
                    ASSERT_EQ(qt.argb[size_t(y) * width + x], expected) << x << "," << y;
                }
        }
}

// Cancels the save once the rows are half way.
class StoppingWriter : public TGmPNGWriteStream {
  protected:
    // Returning true once the reported percent reaches 50 asks the writer to stop the save part
    // way.
    bool DoProgress(int32_t percent) override { return percent >= 50; }
};

// Takes the first Room bytes, then refuses: a disk that fills up.
class FillingStream : public TMemoryStream {
  public:
    explicit FillingStream(int64_t room) : room_(room) {}
    // Writes only what fits under room_. With room 100, size 90 and a 30-byte request, 10 bytes
    // are written and 10 is returned. Once full, every write returns 0.
    int64_t Write(const void* buffer, int64_t count) override {
        const int64_t taken = std::min(count, room_ - Size());
        return taken > 0 ? TMemoryStream::Write(buffer, taken) : 0;
    }

  private:
    int64_t room_;
};

// The uninterrupted Smallest save gives the full size. A writer cancelled at 50 percent must
// report Stopped and leave less than that in the stream. A stream with room for only half the file
// must make WriteGraphic raise EWriteError.
TEST(PngFilterChoice, ALargeSaveThatIsCancelledOrFailsMidwayEndsCleanly) {
    TBitmap bitmap = smoothPicture(LargeWidth, LargeHeight);  // compressed on several cores
    const size_t whole = Encode(bitmap, [](TGmPNGWriteStream& w) {
                             w.FilterMode = TPngFilterMode::Smallest;
                         }).size();
    {
        StoppingWriter writer;
        writer.FilterMode = TPngFilterMode::Smallest;
        TMemoryStream stream;
        writer.WriteGraphic(bitmap, stream);
        EXPECT_TRUE(writer.Stopped());
        EXPECT_LT(StreamBytes(stream).size(), whole);
    }
    TGmPNGWriteStream writer;
    writer.FilterMode = TPngFilterMode::Smallest;
    FillingStream full(static_cast<int64_t>(whole / 2));
    EXPECT_THROW(writer.WriteGraphic(bitmap, full), EWriteError);
}

}  // namespace
}  // namespace glimmo::test
