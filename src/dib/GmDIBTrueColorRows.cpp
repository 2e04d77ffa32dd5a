// True-colour rows for the reductions: a 24-bit record's own, or a 32-bit bitmap's packed
// a row at a time, and the packing of toolkit rows that the bitmap transfers share.
#include "dib/GmDIBTrueColorRows.h"

#include <cstring>

#include "dib/GmDIBErrors.h"
#include "dib/GmDIBLimits.h"
#include "toolkit/Bitmap.h"
#include "toolkit/Exceptions.h"

namespace glimmo {
namespace {

// Blue-green-red-unused pixels to blue-green-red, four pixels (16 bytes in, 12 out) a step.
void pack32To24(const uint8_t* in, uint8_t* out, int width) {
    // Each step reads two 8-byte words holding four pixels and shifts their colour bytes together;
    // the byte positions assume a little-endian machine.
    int x = 0;
    for (; x + 4 <= width; x += 4, in += 16, out += 12) {
        uint64_t first, second;
        std::memcpy(&first, in, 8);
        std::memcpy(&second, in + 8, 8);
        // low gets all three bytes of pixels 0 and 1 plus pixel 2's blue and green; high gets
        // pixel 2's red and all three bytes of pixel 3.
        const uint64_t low = (first & 0xFFFFFF) | ((first >> 8) & 0xFFFFFF000000) | (second << 48);
        const auto high =
            static_cast<uint32_t>(((second >> 16) & 0xFF) | ((second >> 24) & 0xFFFFFF00));
        std::memcpy(out, &low, 8);
        std::memcpy(out + 8, &high, 4);
    }
    // The 1 to 3 pixels left over are copied one at a time.
    for (; x < width; ++x, in += 4, out += 3) std::memcpy(out, in, 3);
}

}  // namespace

TTrueColorRows::TTrueColorRows(const TDIBRecord& record) : info_(&record) {}

// The header describes a bottom-up 24-bit DIB, with a positive height and no colour table. row_
// holds one packed row of 3 bytes per pixel.
TTrueColorRows::TTrueColorRows(const TBitmap& bitmap) : info_(&bitmapInfo_), bitmap_(&bitmap) {
    if (bitmap.PixelFormat() != pf32bit)
        throw EInvalidGraphicOperation("TTrueColorRows: a 32-bit bitmap is needed");
    RequireDIBSize(bitmap.Width(), bitmap.Height());
    TBitmapInfoHeader& header = bitmapInfo_.Header;
    header.biWidth = bitmap.Width();
    header.biHeight = bitmap.Height();
    header.biBitCount = 24;
    header.biXPelsPerMeter = DefaultPelsPerMeter;
    header.biYPelsPerMeter = DefaultPelsPerMeter;
    row_.resize(3 * static_cast<size_t>(bitmap.Width()));
}

const uint8_t* TTrueColorRows::Row(int32_t y) const {
    if (!bitmap_) return info_->Row(y);
    // y counts from the bottom while ScanLine counts from the top, hence Height() - 1 - y. Each
    // call overwrites row_.
    pack32To24(bitmap_->ScanLine(Height() - 1 - y), row_.data(), Width());
    return row_.data();
}

void RequireDIBSize(int width, int height) {
    if (width <= 0 || height <= 0)
        throw EGmDIBInvalidDIBPara("TGmInternalDIB.CreateDIB: Invalid Parameters");
    if (!PictureSizeAllowed(width, height))
        throw EGmDIBInvalidDIBPara("TGmInternalDIB.CreateDIB: Picture is too large");
}

void PackTrueColorRow(const TBitmap& bitmap, int y, uint8_t* out, size_t stride) {
    const int width = bitmap.Width();
    if (StorageBits(bitmap.PixelFormat()) == 32) {
        pack32To24(bitmap.ScanLine(y), out, width);
    } else {
        // Other formats are read pixel by pixel as colour values and split into blue, green and
        // red.
        for (int x = 0; x < width; ++x) {
            const TColor c = bitmap.Pixel(x, y);
            uint8_t* pixel = out + ptrdiff_t{3} * x;
            pixel[0] = GetBValue(c), pixel[1] = GetGValue(c), pixel[2] = GetRValue(c);
        }
    }
    // Zeroes the padding past the pixel bytes, so Stride must be at least 3 times the width.
    std::memset(out + 3 * static_cast<size_t>(width), 0, stride - 3 * static_cast<size_t>(width));
}

}  // namespace glimmo
