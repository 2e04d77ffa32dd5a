// Whole-buffer deflate through libdeflate for the bands of the smaller-file mode: faster
// than zlib and smaller at the same level. libdeflate always ends its output as a finished
// stream; a band that other bands follow is reopened so that the bands join into one.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace glimmo {

// Raw deflate of Size bytes at Level (zlib's numbers, -1 for its default). Unless Last,
// the final-block flag is cleared and an empty stored block brings the end to a byte
// boundary, as zlib's sync flush leaves it, so that another raw deflate can follow.
// std::bad_alloc when libdeflate cannot be set up.
std::vector<uint8_t> LibdeflateBand(int level, const uint8_t* data, size_t size, bool last);

// Reopens a raw deflate stream that ends with its final block: Bytes afterwards end on a
// byte boundary with a non-final empty stored block. False, leaving Bytes alone, when
// they are no complete raw deflate stream.
bool ReopenDeflateStream(std::vector<uint8_t>& bytes);

}  // namespace glimmo
