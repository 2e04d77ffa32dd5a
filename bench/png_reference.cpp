/*
 * Encodes and decodes PNG in memory with libpng and libspng, as the reference coders for the
 * benchmarks. LibpngEncode hands a TBitmap's rows to libpng, which appends the file to a vector
 * through writeToVector. LibpngDecode reads a byte vector through a ReadCursor and readFromVector,
 * and SpngDecode reads it directly; both fill a pixel buffer the caller passes in and may reuse. A
 * libpng error jumps back to the setjmp block of the running call, which frees the libpng
 * structures and throws std::runtime_error; an spng error throws after the context is freed.
 */
#include "png_reference.h"

#include <png.h>
#include <spng.h>

#include <cstring>
#include <stdexcept>

namespace glimmo::bench {
namespace {

// The input bytes and the offset of the next read; libpng hands it back to readFromVector as its
// io pointer.
struct ReadCursor {
    const std::vector<uint8_t>* data;
    size_t at;
};

// Every chunk libpng writes is appended, so the vector ends up holding the whole file.
void writeToVector(png_structp png, png_bytep data, png_size_t length) {
    auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}

void readFromVector(png_structp png, png_bytep data, png_size_t length) {
    auto* cursor = static_cast<ReadCursor*>(png_get_io_ptr(png));
    // A request past the end of a truncated input jumps back to the setjmp block in LibpngDecode.
    if (cursor->at + length > cursor->data->size()) png_error(png, "read past end");
    std::memcpy(data, cursor->data->data() + cursor->at, length);
    cursor->at += length;
}

}  // namespace

std::vector<uint8_t> LibpngEncode(const TBitmap& bitmap, int level, bool interlaced,
                                  LibpngFilters filters) {
    std::vector<uint8_t> out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // setjmp returns zero when first called and nonzero when libpng reports an error from any
    // later call in this function.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        throw std::runtime_error("libpng write failed");
    }
    png_set_write_fn(png, &out, writeToVector, nullptr);
    // Any format but pf8bit is written as 8-bit RGB, reading 3 bytes per pixel from each scan
    // line.
    const bool palette = bitmap.PixelFormat() == pf8bit;
    png_set_IHDR(png, info, static_cast<png_uint_32>(bitmap.Width()),
                 static_cast<png_uint_32>(bitmap.Height()), 8,
                 palette ? PNG_COLOR_TYPE_PALETTE : PNG_COLOR_TYPE_RGB,
                 interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    if (palette) {
        std::vector<png_color> colors;
        // Only red, green and blue are copied; the fourth field of each entry is not written.
        for (const TPaletteEntry& e : bitmap.Palette()->palPalEntry)
            colors.push_back({e.peRed, e.peGreen, e.peBlue});
        png_set_PLTE(png, info, colors.data(), static_cast<int>(colors.size()));
    }
    png_set_compression_level(png, level);
    // With Default no filter call is made, so libpng keeps its own choice of filters.
    if (filters == LibpngFilters::None) png_set_filter(png, 0, PNG_FILTER_NONE);
    png_write_info(png, info);
    // Set after png_write_info; it makes libpng read the rows in the blue, green, red order the
    // bitmap keeps.
    if (!palette) png_set_bgr(png);
    // Adam7 gives seven passes; every pass is handed every full row, and libpng takes from each
    // the pixels of that pass.
    const int passes = interlaced ? png_set_interlace_handling(png) : 1;
    for (int pass = 0; pass < passes; ++pass)
        for (int y = 0; y < bitmap.Height(); ++y)
            png_write_row(png, const_cast<png_bytep>(bitmap.ScanLine(y)));
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return out;
}

size_t LibpngDecode(const std::vector<uint8_t>& data, std::vector<uint8_t>& pixels) {
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        throw std::runtime_error("libpng read failed");
    }
    ReadCursor cursor{&data, 0};
    png_set_read_fn(png, &cursor, readFromVector);
    png_read_info(png, info);
    // One pass for a plain file, seven for Adam7; each pass reads into the same rows, so the last
    // leaves the full image.
    const int passes = png_set_interlace_handling(png);
    png_read_update_info(png, info);
    // Taken after png_read_update_info; since no transforms are set, a palette image comes out as
    // one index byte per pixel.
    const size_t rowBytes = png_get_rowbytes(png, info);
    const png_uint_32 height = png_get_image_height(png, info);
    pixels.resize(rowBytes * height);
    for (int pass = 0; pass < passes; ++pass)
        for (png_uint_32 y = 0; y < height; ++y) png_read_row(png, &pixels[y * rowBytes], nullptr);
    png_read_end(png, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    return pixels.size();
}

size_t SpngDecode(const std::vector<uint8_t>& data, std::vector<uint8_t>& pixels) {
    spng_ctx* ctx = spng_ctx_new(0);
    spng_set_png_buffer(ctx, data.data(), data.size());
    spng_ihdr ihdr{};
    spng_get_ihdr(ctx, &ihdr);
    // A palette image stays as indices, as in LibpngDecode; every other file is decoded to 8-bit
    // RGB.
    const int format = ihdr.color_type == SPNG_COLOR_TYPE_INDEXED ? SPNG_FMT_PNG : SPNG_FMT_RGB8;
    size_t size = 0;
    spng_decoded_image_size(ctx, format, &size);
    pixels.resize(size);
    const int error = spng_decode_image(ctx, pixels.data(), size, format, 0);
    spng_ctx_free(ctx);
    // The context is freed before the throw, so a failed decode does not keep it.
    if (error != 0) throw std::runtime_error(spng_strerror(error));
    return size;
}

}  // namespace glimmo::bench
