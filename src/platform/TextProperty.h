// Window names as X11 stores them (Latin-1 STRING, COMPOUND_TEXT, UTF8_STRING), turned
// into valid UTF-8. Text from other programs is untrusted: bad bytes become U+FFFD.
#pragma once

#include <string>

namespace glimmo {

std::string DecodeLatin1(const std::string& bytes);
// Keeps valid UTF-8 sequences and replaces every malformed one.
std::string DecodeUtf8(const std::string& bytes);
// ISO 2022 compound text: ASCII, Latin-1, JIS X 0208 and JIS X 0201 katakana in either
// half, and UTF-8 segments; characters of other sets become U+FFFD.
std::string DecodeCompoundText(const std::string& bytes);

}  // namespace glimmo
