// Helpers of the PNG tests: small asymmetric bitmaps, encoding to memory, a chunk walker
// over PNG bytes, and decoding with Qt's PNG reader for cross-checks.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "png/GmPNGStream.h"
#include "toolkit/Bitmap.h"
#include "toolkit/Streams.h"

namespace glimmo::test {

struct Chunk {
    std::string type;
    std::vector<uint8_t> data;
};

// The chunks after the signature; the test fails on a malformed layout.
std::vector<Chunk> ParseChunks(const std::vector<uint8_t>& png);
// A PNG datastream of these chunks with correct CRCs (signature first).
std::vector<uint8_t> BuildPng(const std::vector<Chunk>& chunks);
std::vector<uint8_t> Bytes(std::initializer_list<int> values);
std::vector<std::string> ChunkTypes(const std::vector<Chunk>& chunks);
const Chunk* FindChunk(const std::vector<Chunk>& chunks, const std::string& type);
// All IDAT payloads joined and inflated.
std::vector<uint8_t> InflateImageData(const std::vector<Chunk>& chunks);

std::vector<uint8_t> StreamBytes(TMemoryStream& stream);
std::unique_ptr<TMemoryStream> StreamOf(const std::vector<uint8_t>& bytes);
std::vector<uint8_t> ReadFileBytes(const std::string& path);

// A red "F" on blue, Width x Height, in the given format (palette formats get a palette
// with blue at 0 and red at 1, then a few more entries).
TBitmap MakeFBitmap(TPixelFormat format, int width = 6, int height = 5);
// A bitmap whose pixels are all different-ish: gradients in each channel.
TBitmap MakeGradientBitmap(TPixelFormat format, int width, int height);

// Encodes Bitmap with the writer configured by Setup.
template <typename Setup>
std::vector<uint8_t> Encode(TBitmap& bitmap, Setup setup) {
    TGmPNGWriteStream writer;
    setup(writer);
    TMemoryStream stream;
    writer.WriteGraphic(bitmap, stream);
    return StreamBytes(stream);
}
inline std::vector<uint8_t> Encode(TBitmap& bitmap) {
    return Encode(bitmap, [](TGmPNGWriteStream&) {});
}

// Pixels as 0xAARRGGBB through Qt's PNG reader; empty when Qt cannot read the bytes.
struct QtPicture {
    int width = 0, height = 0;
    std::vector<uint32_t> argb;
};
QtPicture DecodeWithQt(const std::vector<uint8_t>& png);

// pngcheck's verdict: empty when it passes or is not installed, else its output.
std::string PngCheckFailure(const std::vector<uint8_t>& png);
bool HavePngCheck();

}  // namespace glimmo::test
