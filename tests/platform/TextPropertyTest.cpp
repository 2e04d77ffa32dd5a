/*
 * Checks decoding of text property bytes into UTF-8: compound text that switches character sets by
 * escape sequences, and byte-wise UTF-8 and Latin-1 input. Cut, unknown or ill-formed input yields
 * replacement bytes, and the decoding carries on after them.
 */
#include <gtest/gtest.h>

#include "platform/TextProperty.h"

namespace glimmo {
namespace {

struct TDecodeCase {
    const char* name;
    std::string bytes;
    std::string expected;
};

TEST(TextProperty, CompoundTextSegments) {
    // A cut character or an unknown set gives one replacement and decoding continues. The controls
    // string is split in two because a C++ hex escape is greedy: written as one literal, the b
    // would join the escape before it.
    const TDecodeCase cases[] = {
        {"ascii", "Save", "Save"},
        {"latin1 right half by default", "caf\xE9", "café"},
        {"JIS X 0208 in GR", "\x1B$)B\xC6\xFC\xCB\xDC", "日本"},
        {"JIS X 0208 in GL, back to ASCII", "\x1B$(BF|K\\\x1B(B-x", "日本-x"},
        {"half-width katakana", "\x1B)I\xC3\xDE\xBD\xB8", "ﾃﾞｽｸ"},
        {"utf-8 segment", "a\x1B%G\xE2\x9C\x93\x1B%@b", "a✓b"},
        {"cut double byte", "\x1B$)B\xC6", "\xEF\xBF\xBD"},
        {"unknown set", "\x1B$)C\xB0\xA1!", "\xEF\xBF\xBD!"},
        {"controls dropped",
         "a\x01\x9B"
         "b",
         "ab"},
    };
    // Every case runs even after an earlier one fails, and each failure names its case.
    for (const auto& c : cases) EXPECT_EQ(DecodeCompoundText(c.bytes), c.expected) << c.name;
}

TEST(TextProperty, Utf8IsValidated) {
    EXPECT_EQ(DecodeUtf8("Glimmo 無題"), "Glimmo 無題");
    // Each byte of an ill-formed sequence becomes its own replacement: two bytes give two here,
    // three give three for the surrogate, and a cut sequence gives one per byte present.
    EXPECT_EQ(DecodeUtf8("a\xC0\x80z"), "a\xEF\xBF\xBD\xEF\xBF\xBDz");              // overlong NUL
    EXPECT_EQ(DecodeUtf8("\xED\xA0\x80"), "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD");  // surrogate
    EXPECT_EQ(DecodeUtf8("\xE6\x97"), "\xEF\xBF\xBD\xEF\xBF\xBD");                  // cut
    EXPECT_EQ(DecodeLatin1("\xE9t\xE9"), "été");
}

}  // namespace
}  // namespace glimmo
