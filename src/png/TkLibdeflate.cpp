// libdeflate for the bands of the smaller-file mode, and the reopening of a finished raw
// deflate stream: zlib's inflater walks it block by block to find where the last block
// starts and where it ends, which libdeflate does not tell.
#include "png/TkLibdeflate.h"

#include <libdeflate.h>
#include <zlib.h>

#include <memory>
#include <new>
#include <stdexcept>

namespace glimmo {
namespace {

struct TFreeCompressor {
    void operator()(libdeflate_compressor* compressor) const {
        libdeflate_free_compressor(compressor);
    }
};
using TCompressor = std::unique_ptr<libdeflate_compressor, TFreeCompressor>;

TCompressor makeCompressor(int level) {
    // zlib's default level is 6; libdeflate takes 0 to 12 and knows no default.
    TCompressor compressor(libdeflate_alloc_compressor(level < 0 || level > 9 ? 6 : level));
    if (!compressor) throw std::bad_alloc();
    return compressor;
}

std::vector<uint8_t> compressed(libdeflate_compressor* compressor, const uint8_t* data,
                                size_t size) {
    std::vector<uint8_t> out(libdeflate_deflate_compress_bound(compressor, size));
    // The bound always suffices: 0 would mean libdeflate broke its own promise.
    const size_t written =
        libdeflate_deflate_compress(compressor, data, size, out.data(), out.size());
    if (written == 0) throw std::logic_error("libdeflate: output above its bound");
    out.resize(written);
    return out;
}

struct TInflater {
    TInflater() {
        if (inflateInit2(&stream, -15) != Z_OK) throw std::bad_alloc();
    }
    ~TInflater() { inflateEnd(&stream); }
    TInflater(const TInflater&) = delete;
    TInflater& operator=(const TInflater&) = delete;
    z_stream stream{};
};

// Bit positions in a raw deflate stream: where the last block's header starts and where
// that block ends.
struct TLastBlock {
    uint64_t headerBit = 0;
    uint64_t endBit = 0;
};

// Walks the blocks with Z_BLOCK, which stops after every block's end code: the
// inflater then holds fewer than 8 bits of the bytes it took, and its flags tell whether
// the block just ended was the last.
bool findLastBlock(const std::vector<uint8_t>& bytes, TLastBlock& found) {
    TInflater inflater;
    z_stream& zs = inflater.stream;
    std::vector<uint8_t> scratch(65536);
    zs.next_in = const_cast<Bytef*>(bytes.data());
    zs.avail_in = static_cast<uInt>(bytes.size());
    uint64_t blockStart = 0;
    for (;;) {
        zs.next_out = scratch.data();
        zs.avail_out = static_cast<uInt>(scratch.size());
        const int result = inflate(&zs, Z_BLOCK);
        if (result != Z_OK) return false;  // Z_STREAM_END cannot come before the stop
        if ((zs.data_type & 128) == 0) {
            if (zs.avail_in == 0 && zs.avail_out != 0) return false;  // cut short
            continue;
        }
        const uint64_t at =
            uint64_t{bytes.size() - zs.avail_in} * 8 - static_cast<unsigned>(zs.data_type & 7);
        if ((zs.data_type & 64) != 0) {
            found = {blockStart, at};
            // Only the padding of the last byte may follow the end.
            return (at + 7) / 8 == bytes.size();
        }
        blockStart = at;
    }
}

}  // namespace

bool ReopenDeflateStream(std::vector<uint8_t>& bytes) {
    TLastBlock last;
    if (bytes.empty() || !findLastBlock(bytes, last)) return false;
    bytes[last.headerBit / 8] &= static_cast<uint8_t>(~(1u << (last.headerBit % 8)));
    // The empty stored block: a three-bit header of zeros, padding to the byte boundary,
    // then its length 0 and the length's complement. libdeflate pads with zero bits, so
    // the header needs a byte of its own only when fewer than three are left.
    const unsigned used = static_cast<unsigned>(last.endBit % 8);
    if (used == 0 || used > 5) bytes.push_back(0);
    bytes.insert(bytes.end(), {0x00, 0x00, 0xFF, 0xFF});
    return true;
}

std::vector<uint8_t> LibdeflateBand(int level, const uint8_t* data, size_t size, bool last) {
    const TCompressor compressor = makeCompressor(level);
    std::vector<uint8_t> out = compressed(compressor.get(), data, size);
    if (!last && !ReopenDeflateStream(out))
        throw std::logic_error("libdeflate: output is no raw deflate stream");
    return out;
}

}  // namespace glimmo
