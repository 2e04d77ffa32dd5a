// Drawing a DIB onto a toolkit bitmap: stretched by nearest-neighbour sampling, and in the
// halftone modes scaled first and dithered at the final size, so the dither pattern is
// never magnified.
#include <cstddef>
#include <cstdlib>
#include <cstring>

#include "dib/GmDIB.h"
#include "dib/GmDIBConvert.h"

namespace glimmo {
namespace {

// Uncompressed rows of the picture, decoding an RLE picture into Decoded.
const TDIBRecord& plainRecord(const TDIBRecord& record, TDIBRecord& decoded) {
    const TConvertContext context{nullptr, 0};
    if (record.Header.biCompression == BI_RLE8)
        return decoded = Convert8BitRLETo8BitRGB(record, context);
    if (record.Header.biCompression == BI_RLE4)
        return decoded = Convert4BitRLETo4BitRGB(record, context);
    return record;
}

// The storage row that holds picture row Y (0 = top).
const uint8_t* topDownRow(const TDIBRecord& record, int32_t y) {
    return record.Row(record.Header.biHeight > 0 ? record.Height() - 1 - y : y);
}

// Source column or row for destination offset U of Extent (negative extents mirror).
int32_t sample(int64_t u, int64_t extent, int32_t size) {
    const int64_t span = std::llabs(extent);
    const auto s = static_cast<int32_t>(u * size / span);
    return extent < 0 ? size - 1 - s : s;
}

void putPixel(uint8_t* row, int32_t x, int bits, uint8_t value) {
    if (bits == 8)
        row[x] = value;
    else if (bits == 4)
        SetNibble(row, x, value);
    else if (value)
        row[x >> 3] |= static_cast<uint8_t>(0x80 >> (x & 7));
}

// A bottom-up copy of Source with Width x Height pixels, same bits and colour table.
TDIBRecord stretchRecord(const TDIBRecord& source, int32_t width, int32_t height) {
    TDIBRecord result = source.CloneHeader();
    result.Header.biWidth = width;
    result.Header.biHeight = height;
    result.Header.biCompression = BI_RGB;
    result.Header.biSizeImage = 0;
    result.Memory = TDIBMemory::Get(result.Stride() * static_cast<uint64_t>(height));
    const int bits = source.Header.biBitCount;
    for (int32_t y = 0; y < height; ++y) {
        const uint8_t* in = topDownRow(source, sample(y, height, source.Height()));
        uint8_t* out = result.Row(height - 1 - y);
        for (int32_t x = 0; x < width; ++x) {
            const int32_t sx = sample(x, width, source.Width());
            if (bits == 24)
                std::memcpy(out + ptrdiff_t{3} * x, in + ptrdiff_t{3} * sx, 3);
            else
                putPixel(out, x, bits, PixelIndex(in, sx, bits));
        }
    }
    return result;
}

// A 24- or 32-bit canvas row takes blue, green, red directly.
void putColor(const TBitmap& canvas, uint8_t* row, int x, const TRGBQuad& c) {
    uint8_t* p = row + ptrdiff_t{x} * (StorageBits(canvas.PixelFormat()) / 8);
    p[0] = c.rgbBlue, p[1] = c.rgbGreen, p[2] = c.rgbRed;
}

void drawRecord(const TDIBRecord& record, TBitmap& canvas, const TRect& rect) {
    const int64_t width = rect.Right - rect.Left, height = rect.Bottom - rect.Top;
    if (width == 0 || height == 0) return;
    const int64_t left = std::min(rect.Left, rect.Right), top = std::min(rect.Top, rect.Bottom);
    const bool direct = StorageBits(canvas.PixelFormat()) >= 24;
    for (int64_t dy = std::max<int64_t>(top, 0);
         dy < std::min<int64_t>(top + std::llabs(height), canvas.Height()); ++dy) {
        const uint8_t* in = topDownRow(record, sample(dy - top, height, record.Height()));
        uint8_t* out = canvas.ScanLine(static_cast<int>(dy));
        for (int64_t dx = std::max<int64_t>(left, 0);
             dx < std::min<int64_t>(left + std::llabs(width), canvas.Width()); ++dx) {
            const TRGBQuad c = PixelColor(record, in, sample(dx - left, width, record.Width()));
            if (direct)
                putColor(canvas, out, static_cast<int>(dx), c);
            else
                canvas.SetPixel(static_cast<int>(dx), static_cast<int>(dy),
                                RGBColor(c.rgbRed, c.rgbGreen, c.rgbBlue));
        }
    }
}

}  // namespace

void TGmDIB::Draw(TBitmap& canvas, const TRect& rect) {
    if (!internal_) return;
    TDIBRecord decoded;
    const TDIBRecord& plain = plainRecord(internal_->Record, decoded);
    if (HalfToneMode == htmNone) {
        drawRecord(plain, canvas, rect);
        return;
    }
    const int32_t width = std::abs(rect.Width()), height = std::abs(rect.Height());
    if (width == 0 || height == 0) return;
    TGmDIB scaled;
    scaled.InternalDIB().TakeRecord(stretchRecord(plain, width, height));
    scaled.SetPixelFormat(HalfToneMode == htmColor ? dibHalfTone : dibHalfToneBW);
    drawRecord(scaled.InternalDIB().Record, canvas, rect);
}

}  // namespace glimmo
