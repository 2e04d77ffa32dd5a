// The row hooks of the PNG graphic: what RowTransform does to each row on the way out,
// RowRestore undoes on the way in, once the key request has given it the key.
#include <gtest/gtest.h>

#include "png/GmPNG.h"
#include "support/PngTestSupport.h"

namespace glimmo::test {
namespace {

// Reversible and different for every row and key, so that a row handed to the wrong hook
// call, or restored with another key, comes back wrong.
void XorWithKey(uint8_t* row, int32_t length, int32_t rowIndex, const std::string& key) {
    for (int32_t i = 0; i < length; ++i)
        row[i] ^= static_cast<uint8_t>(key[i % key.size()] + rowIndex * 31 + i);
}

struct HookCalls {
    std::vector<std::pair<int32_t, int32_t>> rows;  // (row index, length), in call order
    std::vector<std::string> keys;                  // the key texts handed to the hook
};

TGmRowHook Recording(HookCalls& calls) {
    return [&calls](void*, uint8_t* row, int32_t length, int32_t rowIndex, const std::string& key) {
        calls.rows.emplace_back(rowIndex, length);
        calls.keys.push_back(key);
        XorWithKey(row, length, rowIndex, key);
    };
}

bool SamePixels(TBitmap& a, TBitmap& b) {
    for (int y = 0; y < a.Height(); ++y)
        for (int x = 0; x < a.Width(); ++x)
            if (a.Pixel(x, y) != b.Pixel(x, y)) return false;
    return true;
}

struct HookCase {
    const char* name;
    bool interlaced;
    std::string readerText;  // the reading graphic's TransformText
    const char* answer;      // what the key request puts in; nullptr: no handler
    bool restored;           // the source pixels come back
};

void PrintTo(const HookCase& c, std::ostream* out) {
    *out << c.name;
}

class PngRowHooks : public ::testing::TestWithParam<HookCase> {};

TEST_P(PngRowHooks, RestoreUndoesTransformOnceTheKeyIsGiven) {
    const HookCase& c = GetParam();
    TBitmap source = MakeGradientBitmap(pf24bit, 13, 7);
    TGmPNG png;
    png.Assign(&source);
    png.Interlaced = c.interlaced;
    png.TransformText = "GlimmoKey";
    HookCalls written;
    png.RowTransform = Recording(written);
    TMemoryStream stream;
    png.SaveToStream(stream);

    // The file marks its rows as transformed.
    const auto chunks = ParseChunks(StreamBytes(stream));
    ASSERT_NE(FindChunk(chunks, "tpNG"), nullptr);
    EXPECT_EQ(FindChunk(chunks, "tpNG")->data[4], 1);
    // One call per packed row, numbered across the passes.
    for (size_t i = 0; i < written.rows.size(); ++i) ASSERT_EQ(written.rows[i].first, int32_t(i));
    EXPECT_EQ(written.rows.size() > 7, c.interlaced);
    if (!c.interlaced) {
        for (const auto& row : written.rows) EXPECT_EQ(row.second, 13 * 3);
    }

    TGmPNG loaded;
    loaded.TransformText = c.readerText;
    std::vector<std::string> requested;
    if (c.answer) {
        loaded.OnKeyRequest = [&](void*, std::string& key) {
            requested.push_back(key);
            key = c.answer;
        };
    }
    HookCalls read;
    loaded.RowRestore = Recording(read);
    stream.SetPosition(0);
    loaded.LoadFromStream(stream);

    if (c.answer) {
        EXPECT_EQ(requested, std::vector<std::string>{c.readerText});
    }
    EXPECT_EQ(SamePixels(*loaded.Image, source), c.restored);
    if (c.restored) {
        EXPECT_EQ(read.rows, written.rows);  // the same rows, numbered the same way
        EXPECT_EQ(read.keys, written.keys);
    }
    const std::string key = c.answer ? c.answer : c.readerText;
    if (key.empty()) {
        EXPECT_TRUE(read.rows.empty());  // no key: the rows stay as they were stored
    }
}

INSTANTIATE_TEST_SUITE_P(
    Keys, PngRowHooks,
    ::testing::Values(HookCase{"ReaderKnowsTheKey", false, "GlimmoKey", nullptr, true},
                      HookCase{"RequestAnswered", false, "", "GlimmoKey", true},
                      HookCase{"RequestAnsweredInterlaced", true, "", "GlimmoKey", true},
                      HookCase{"RequestReplacesAWrongKey", true, "Wrong", "GlimmoKey", true},
                      HookCase{"RequestRefused", false, "GlimmoKey", "", false},
                      HookCase{"NoKeyAtAll", true, "", nullptr, false},
                      HookCase{"WrongKeyKept", false, "Wrong", nullptr, false}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace glimmo::test
