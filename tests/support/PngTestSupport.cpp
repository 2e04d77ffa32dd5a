/*
 * Splits PNG datastreams into type-and-payload chunks and rebuilds them with zlib CRCs, so tests
 * can inspect an encoder's output or give a decoder altered bytes. InflateImageData joins and
 * decompresses the IDAT payloads of a parsed list. The bitmap makers draw fixed pictures in any
 * pixel format, setting a test palette first for palette formats. Results can be cross-checked
 * with Qt's PNG reader and, when the build names it, pngcheck. ParseChunks and InflateImageData
 * report through gtest expectations, so they must run inside a test.
 */
#include "support/PngTestSupport.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <QBuffer>
#include <QImage>
#include <QImageReader>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>

#include "toolkit/Palette.h"

namespace glimmo::test {

// Each chunk is a 4-byte big-endian length, a 4-byte type, the data and a 4-byte CRC over type and
// data: 12 bytes plus the data, so a 13-byte IHDR takes 25 and an empty IEND 12.
std::vector<Chunk> ParseChunks(const std::vector<uint8_t>& png) {
    std::vector<Chunk> chunks;
    size_t at = 8;
    EXPECT_TRUE(png.size() >= 8 && std::memcmp(png.data(), PngSignature, 8) == 0);
    while (at + 12 <= png.size()) {
        // Widened first: a byte of 128 or more shifted by 24 as an int would overflow.
        const uint32_t length =
            (uint32_t{png[at]} << 24) | (png[at + 1] << 16) | (png[at + 2] << 8) | png[at + 3];
        // A chunk that runs past the end stops the walk; the check after the loop then fails.
        if (at + 12 + length > png.size()) break;
        Chunk chunk{std::string(png.begin() + at + 4, png.begin() + at + 8),
                    std::vector<uint8_t>(png.begin() + at + 8, png.begin() + at + 8 + length)};
        uLong crc = crc32(0, png.data() + at + 4, 4);
        if (length > 0) crc = crc32(crc, chunk.data.data(), length);
        const size_t c = at + 8 + length;
        const uint32_t stored =
            (uint32_t{png[c]} << 24) | (png[c + 1] << 16) | (png[c + 2] << 8) | png[c + 3];
        EXPECT_EQ(stored, static_cast<uint32_t>(crc)) << chunk.type;
        chunks.push_back(std::move(chunk));
        at += 12 + length;
    }
    EXPECT_EQ(at, png.size()) << "trailing bytes after the last whole chunk";
    return chunks;
}

std::vector<uint8_t> BuildPng(const std::vector<Chunk>& chunks) {
    std::vector<uint8_t> png(PngSignature, PngSignature + 8);
    auto put32 = [&](uint32_t v) {
        for (int s = 24; s >= 0; s -= 8) png.push_back(static_cast<uint8_t>(v >> s));
    };
    for (const Chunk& chunk : chunks) {
        put32(static_cast<uint32_t>(chunk.data.size()));
        png.insert(png.end(), chunk.type.begin(), chunk.type.end());
        png.insert(png.end(), chunk.data.begin(), chunk.data.end());
        // The CRC reads four bytes of the type, so each type must have four characters.
        const auto* type = reinterpret_cast<const Bytef*>(chunk.type.data());
        uLong crc = crc32(0, type, 4);
        if (!chunk.data.empty())
            crc = crc32(crc, chunk.data.data(), static_cast<uInt>(chunk.data.size()));
        put32(static_cast<uint32_t>(crc));
    }
    return png;
}

// Values keep their low 8 bits, so 256 gives 0 and -1 gives 255.
std::vector<uint8_t> Bytes(std::initializer_list<int> values) {
    std::vector<uint8_t> bytes;
    for (const int v : values) bytes.push_back(static_cast<uint8_t>(v));
    return bytes;
}

std::vector<std::string> ChunkTypes(const std::vector<Chunk>& chunks) {
    std::vector<std::string> types;
    for (const Chunk& chunk : chunks) types.push_back(chunk.type);
    return types;
}

const Chunk* FindChunk(const std::vector<Chunk>& chunks, const std::string& type) {
    for (const Chunk& chunk : chunks)
        if (chunk.type == type) return &chunk;
    return nullptr;
}

std::vector<uint8_t> InflateImageData(const std::vector<Chunk>& chunks) {
    std::vector<uint8_t> compressed;
    for (const Chunk& chunk : chunks)
        if (chunk.type == "IDAT")
            compressed.insert(compressed.end(), chunk.data.begin(), chunk.data.end());
    // Output starts at 64 KiB and doubles whenever full, so 100000 inflated bytes need one growth
    // to 131072.
    std::vector<uint8_t> out(1 << 16);
    z_stream zs{};
    inflateInit(&zs);
    zs.next_in = compressed.data();
    zs.avail_in = static_cast<uInt>(compressed.size());
    size_t produced = 0;
    int result = Z_OK;
    // Anything but Z_OK ends the loop; only Z_STREAM_END passes the expectation, and the bytes
    // inflated so far are returned either way.
    while (result == Z_OK) {
        if (produced == out.size()) out.resize(out.size() * 2);
        zs.next_out = out.data() + produced;
        zs.avail_out = static_cast<uInt>(out.size() - produced);
        result = inflate(&zs, Z_NO_FLUSH);
        produced = out.size() - zs.avail_out;
    }
    inflateEnd(&zs);
    EXPECT_EQ(result, Z_STREAM_END);
    out.resize(produced);
    return out;
}

std::vector<uint8_t> StreamBytes(TMemoryStream& stream) {
    return std::vector<uint8_t>(stream.Memory(), stream.Memory() + stream.Size());
}

std::unique_ptr<TMemoryStream> StreamOf(const std::vector<uint8_t>& bytes) {
    auto stream = std::make_unique<TMemoryStream>();
    stream->Write(bytes.data(), static_cast<int64_t>(bytes.size()));
    stream->SetPosition(0);
    return stream;
}

std::vector<uint8_t> ReadFileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

namespace {

HPALETTE testPalette(int entries) {
    TLogPalette log;
    // Two fixed entries, then generated ones whose channels wrap in uint8_t: entry 2 is {26, 241,
    // 6, 0}, and entry 20 starts with 260 mod 256 = 4.
    log.palPalEntry = {{0, 0, 255, 0}, {255, 0, 0, 0}};
    for (int i = 2; i < entries; ++i)
        log.palPalEntry.push_back({static_cast<uint8_t>(i * 13), static_cast<uint8_t>(255 - i * 7),
                                   static_cast<uint8_t>(i * 3), 0});
    return CreatePalette(log);
}

bool isPaletteFormat(TPixelFormat format) {
    return format == pf1bit || format == pf4bit || format == pf8bit;
}

}  // namespace

TBitmap MakeFBitmap(TPixelFormat format, int width, int height) {
    TBitmap bitmap(width, height, format);
    if (isPaletteFormat(format)) bitmap.SetPalette(testPalette(format == pf1bit ? 2 : 16));
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // Column 1 from row 1 down, row 1 across columns 1 to 4 and row 3 across 1 to 3; row 0
            // and column 0 stay clBlue, so a one-pixel shift or flip shows.
            const bool stroke =
                (x == 1 && y >= 1) || (y == 1 && x >= 1 && x <= 4) || (y == 3 && x >= 1 && x <= 3);
            bitmap.SetPixel(x, y, stroke ? clRed : clBlue);
        }
    return bitmap;
}

TBitmap MakeGradientBitmap(TPixelFormat format, int width, int height) {
    TBitmap bitmap(width, height, format);
    if (isPaletteFormat(format))
        bitmap.SetPalette(testPalette(format == pf1bit ? 2 : format == pf4bit ? 16 : 256));
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            bitmap.SetPixel(x, y,
                            RGBColor(static_cast<uint8_t>(x * 37 + y), static_cast<uint8_t>(y * 11),
                                     static_cast<uint8_t>((x ^ y) * 5)));
    return bitmap;
}

QtPicture DecodeWithQt(const std::vector<uint8_t>& png) {
    QByteArray bytes(reinterpret_cast<const char*>(png.data()), static_cast<qsizetype>(png.size()));
    QBuffer buffer(&bytes);
    QImageReader reader(&buffer, "png");
    QImage image = reader.read();
    QtPicture picture;
    if (image.isNull()) return picture;
    // Whatever format Qt decoded to, pixels become one 32-bit ARGB word each, and only Width words
    // are copied per row, leaving out any line padding.
    image = image.convertToFormat(QImage::Format_ARGB32);
    picture.width = image.width();
    picture.height = image.height();
    for (int y = 0; y < image.height(); ++y) {
        const auto* line = reinterpret_cast<const uint32_t*>(image.constScanLine(y));
        picture.argb.insert(picture.argb.end(), line, line + image.width());
    }
    return picture;
}

bool HavePngCheck() {
    return std::string(GLIMMO_PNGCHECK).size() > 0;
}

std::string PngCheckFailure(const std::vector<uint8_t>& png) {
    if (!HavePngCheck()) return {};
    char path[] = "/tmp/glimmo-pngcheck-XXXXXX";
    // mkstemp replaces the X's with a unique name and opens the file; it is removed after pngcheck
    // has run.
    const int fd = mkstemp(path);
    if (fd < 0) return "cannot create a temporary file";
    FILE* file = fdopen(fd, "wb");
    std::fwrite(png.data(), 1, png.size(), file);
    std::fclose(file);
    const std::string command = std::string(GLIMMO_PNGCHECK) + " -q " + path + " 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    std::string output;
    char line[512];
    while (pipe != nullptr && std::fgets(line, sizeof line, pipe) != nullptr) output += line;
    // A failed popen counts as status -1; with no output the generic message still marks the
    // failure.
    const int status = pipe != nullptr ? pclose(pipe) : -1;
    std::remove(path);
    return status == 0 ? std::string() : (output.empty() ? "pngcheck failed" : output);
}

}  // namespace glimmo::test
