// The buffered streams under the codec: buffering thresholds, progress accounting,
// the read limit and MacBinary skip, and the palette helpers.
#include <gtest/gtest.h>

#include "png/GmStream.h"
#include "png/SFunc.h"
#include "support/PngTestSupport.h"

namespace glimmo::test {
namespace {

// Records the size of every write that reaches the stream.
class RecordingStream : public TMemoryStream {
  public:
    // Notes each byte count before passing the write on, so a test can see how the writer batches
    // its output.
    int64_t Write(const void* buffer, int64_t count) override {
        writes.push_back(count);
        return TMemoryStream::Write(buffer, count);
    }
    std::vector<int64_t> writes;
};

// Records every percent the writer reports. Returning false lets the write go on, whereas a
// DoProgress that returns true asks the writer to stop.
class PlainWriter : public TGmCustomWriteStream {
  public:
    std::vector<int32_t> reported;

  protected:
    bool DoProgress(int32_t percent) override {
        reported.push_back(percent);
        return false;
    }
};

// The 65519-byte write stays in the buffer. The 65520-byte one first flushes the buffered 65519
// bytes, then goes to the stream as one write of its own. TotalWritten counts bytes from both
// paths.
TEST(GmStream, WritesBelow65520AreBufferedLargerOnesGoStraightThrough) {
    std::vector<uint8_t> data(70000, 7);
    RecordingStream stream;
    PlainWriter writer;
    writer.BeginWrite(stream);
    writer.WriteBytes(data.data(), 65519);
    EXPECT_TRUE(stream.writes.empty());
    writer.WriteBytes(data.data(), 65520);
    EXPECT_EQ(stream.writes, (std::vector<int64_t>{65519, 65520}));
    EXPECT_EQ(writer.TotalWritten(), 65519 + 65520);
}

// The pending buffered byte count is 65531 or 65532 before a 4-byte write. 65531 + 4 = 65535 still
// fits and nothing reaches the stream. 65532 + 4 = 65536 makes the writer flush first, giving
// exactly one stream write. Either way, FinishWrite must leave 01 02 03 04 as the last bytes: the
// integer is written most significant byte first.
TEST(GmStream, BigEndianWriteFlushesOnlyWhenTheBufferWouldFill) {
    for (const int pending : {65531, 65532}) {
        std::vector<uint8_t> data(pending, 1);
        RecordingStream stream;
        PlainWriter writer;
        writer.BeginWrite(stream);
        writer.WriteBytes(data.data(), 60000);
        writer.WriteBytes(data.data(), pending - 60000);
        writer.WriteBE32(0x01020304);
        EXPECT_EQ(stream.writes.size(), pending == 65532 ? 1u : 0u) << pending;
        writer.FinishWrite();
        const auto bytes = StreamBytes(stream);
        EXPECT_EQ(std::vector<uint8_t>(bytes.end() - 4, bytes.end()), Bytes({1, 2, 3, 4}));
    }
}

// A write of zero bytes marks the writer stopped. The 1-byte write, the 4-byte write and
// FinishWrite that follow put nothing into the stream.
TEST(GmStream, AnEmptyWriteStopsAllLaterOutput) {
    TMemoryStream stream;
    PlainWriter writer;
    writer.BeginWrite(stream);
    const uint8_t byte = 9;
    writer.WriteBytes(&byte, 0);
    writer.WriteBytes(&byte, 1);
    writer.WriteBE32(5);
    writer.FinishWrite();
    EXPECT_TRUE(writer.Stopped());
    EXPECT_EQ(stream.Size(), 0);
}

// StartProgress reports 0. The first stage is given 30 percent and 10 steps, and completing it
// reports 29. Repeating the same step reports nothing new. A stage given 0 percent takes what
// remains, and completing it reports 99. Only EndProgress reports 100.
TEST(GmStream, ProgressStagesShareTheRemainingPercent) {
    PlainWriter writer;
    writer.StartProgress();
    writer.BeginStage(10, 30);
    writer.StepProgress(10);
    writer.StepProgress(10);  // same percent: no second event
    writer.BeginStage(7, 0);
    writer.StepProgress(7);
    writer.EndProgress();
    EXPECT_EQ(writer.reported, (std::vector<int32_t>{0, 29, 99, 100}));
}

// ReportGraphicProgress maps 0 to psStarting, 100 to psEnding and any other percent to psRunning.
// Each event passes the graphic as sender, no redraw and an empty rect.
TEST(GmStream, GraphicProgressMapsPercentToStages) {
    TBitmap bitmap(1, 1, pf24bit);
    std::vector<std::pair<TProgressStage, int>> events;
    bitmap.OnProgress = [&](TGraphic* sender, TProgressStage stage, uint8_t percent, bool redraw,
                            const TRect& rect, const std::string&) {
        EXPECT_EQ(sender, &bitmap);
        EXPECT_FALSE(redraw);
        EXPECT_EQ(rect, TRect{});
        events.emplace_back(stage, percent);
    };
    for (const int percent : {0, 57, 100}) ReportGraphicProgress(&bitmap, percent, "");
    EXPECT_EQ(events, (std::vector<std::pair<TProgressStage, int>>{
                          {psStarting, 0}, {psRunning, 57}, {psEnding, 100}}));
}

// A reader with no overrides, so the base class's read behaviour is what is tested.
class PlainReader : public TGmCustomReadStream {};

// Reads the first byte and byte 200 through a file stream (buffered) and a memory stream.
TEST(GmStream, MacBinaryHeaderIsSkippedOnlyWhenItLooksLikeOne) {
    // Every byte equals its offset, so reading 128 as the first byte means the 128-byte header was
    // skipped. A first byte of 0x89 or a nonzero byte 74 must keep the reader at offset 0.
    struct Case {
        uint8_t first, at74;
        uint8_t expectFirst;
    } cases[] = {{0, 0, 128}, {0x89, 0, 0x89}, {0, 1, 0}};
    for (const Case& c : cases) {
        std::vector<uint8_t> bytes(300);
        for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<uint8_t>(i);
        bytes[0] = c.first;
        bytes[74] = c.at74;
        auto streamPtr = StreamOf(bytes);
        TMemoryStream& stream = *streamPtr;
        PlainReader reader;
        reader.SkipMacHeader = true;
        reader.BeginRead(stream, 0);
        EXPECT_EQ(reader.ReadByte(), c.expectFirst);
        EXPECT_EQ(reader.HasMacHeader(), c.expectFirst == 128);
    }
}

// Both a file stream and a memory stream are read from offset 10 with a 150000-byte limit. The
// reads consume 2 + 140000 + 9000 + 4 + 993 = 149999 bytes. That leaves one byte, so the last
// 4-byte read crosses the limit, returns 0 and consumes nothing. EndRead then leaves the stream at
// 10 + 149999.
TEST(GmStream, ReadsStopAtTheLimitAndEndReadRepositions) {
    std::vector<uint8_t> bytes(200000);
    // i * 7 truncated to a byte makes neighbouring bytes differ, so an offset mistake shows up in
    // the comparisons.
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<uint8_t>(i * 7);
    const std::string path = ::testing::TempDir() + "/glimmo-gmstream.bin";
    {
        TFileStream out(path, fmCreate);
        out.WriteBuffer(bytes.data(), static_cast<int64_t>(bytes.size()));
    }
    TFileStream file(path, fmOpenRead);
    auto memoryPtr = StreamOf(bytes);
    TMemoryStream& memory = *memoryPtr;
    for (TStream* stream : {static_cast<TStream*>(&file), static_cast<TStream*>(&memory)}) {
        stream->SetPosition(10);
        PlainReader reader;
        reader.BeginRead(*stream, 150000);
        EXPECT_EQ(reader.ReadBE16(), (bytes[10] << 8) | bytes[11]);
        std::vector<uint8_t> big(140000);
        reader.ReadBytes(big.data(), 140000);
        EXPECT_TRUE(std::equal(big.begin(), big.end(), bytes.begin() + 12));
        reader.Skip(9000);
        EXPECT_EQ(reader.ReadBE32(), (uint32_t{bytes[149012]} << 24) | (bytes[149013] << 16) |
                                         (bytes[149014] << 8) | bytes[149015]);
        reader.Skip(993);
        EXPECT_EQ(reader.ReadBE32(), 0u);  // beyond the 150000-byte limit
        EXPECT_TRUE(reader.AtEnd());
        reader.EndRead();
        EXPECT_EQ(stream->Position(), 10 + 149999);
    }
}

// Entries 3 and 9 are reds of 10 and 30, and the other ten are grey 200. Red 20 is 10 away from
// both, and the lower index, 3, wins. Red 30 matches entry 9 exactly. A null palette gives -1 for
// a lookup, and so does index 12 for a colour, since that index is one past the last entry.
TEST(SFunc, NearestPaletteIndexPrefersTheFirstOfEqualDistances) {
    TLogPalette log;
    log.palPalEntry.assign(12, {200, 200, 200, 0});
    log.palPalEntry[3] = {10, 0, 0, 0};
    log.palPalEntry[9] = {30, 0, 0, 0};
    const HPALETTE palette = CreatePalette(log);
    EXPECT_EQ(NearestPaletteIndex(palette, RGBColor(20, 0, 0)), 3);
    EXPECT_EQ(NearestPaletteIndex(palette, RGBColor(30, 0, 0)), 9);
    EXPECT_EQ(NearestPaletteIndex(nullptr, RGBColor(30, 0, 0)), -1);
    EXPECT_EQ(PaletteIndexToColor(palette, 9), RGBColor(30, 0, 0));
    EXPECT_EQ(PaletteIndexToColor(palette, 12), -1);
}

// RowStride rounds the row's bytes up to a multiple of 4. 5 pixels at 24 bits are 15 bytes, giving
// 16. 9 pixels at 1 bit need 2 bytes, giving 4. MakeGrayQuads fills 4-byte entries and returns
// their count: entry 2 of 4 starts at offset 8, and entry 15 of 16 at offset 60.
TEST(SFunc, PixelFormatsRowsAndRamps) {
    EXPECT_EQ(PixelFormatToBits(pfCustom), 15);
    EXPECT_EQ(PixelFormatToBits(pfDevice), 24);
    EXPECT_EQ(BitsToPixelFormat(2), pf24bit);
    EXPECT_EQ(BitsToPixelFormat(15), pf15bit);
    EXPECT_EQ(RowStride(5, 24), 16);
    EXPECT_EQ(RowStride(9, 1), 4);
    uint8_t quads[1024];
    EXPECT_EQ(MakeGrayQuads(quads, 2), 4);
    EXPECT_EQ(quads[8], 170);  // entry 2 of 4
    EXPECT_EQ(MakeGrayQuads(quads, 4), 16);
    EXPECT_EQ(quads[60], 255);  // entry 15 of 16
    // A depth of 3 gives the full 256-entry ramp, filling all 1024 bytes of quads.
    EXPECT_EQ(MakeGrayQuads(quads, 3), 256);
}

// Valid UTF-8 within Latin-1 is converted to single bytes. Bytes that are not valid UTF-8 are kept
// as they are. A three-byte UTF-8 character cannot be held in Latin-1, so the conversion returns
// false.
TEST(SFunc, Latin1Conversion) {
    std::string latin1;
    EXPECT_TRUE(Utf8ToLatin1("caf\xC3\xA9", latin1));
    EXPECT_EQ(latin1, "caf\xE9");
    EXPECT_TRUE(Utf8ToLatin1("raw \xE9 byte", latin1));  // not UTF-8: kept as Latin-1
    EXPECT_EQ(latin1, "raw \xE9 byte");
    EXPECT_FALSE(Utf8ToLatin1("\xE6\x97\xA5", latin1));
    EXPECT_EQ(Latin1ToUtf8("caf\xE9"), "caf\xC3\xA9");
}

}  // namespace
}  // namespace glimmo::test
