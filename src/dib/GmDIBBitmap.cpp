#include "dib/GmDIBBitmap.h"

#include <cstddef>
#include <cstring>
#include <utility>
#include <vector>

#include "dib/GmDIBBytes.h"
#include "dib/GmDIBConvert.h"
#include "dib/GmDIBErrors.h"
#include "dib/GmDIBLimits.h"
#include "toolkit/Exceptions.h"

namespace glimmo {
namespace {

int dibBitsOf(TPixelFormat format) {
    const int bits = StorageBits(format);
    return bits == 16 || bits == 32 ? 24 : bits;
}

// Blue-green-red-unused pixels to blue-green-red, four pixels (16 bytes in, 12 out) a step.
void pack32To24(const uint8_t* in, uint8_t* out, int width) {
    int x = 0;
    for (; x + 4 <= width; x += 4, in += 16, out += 12) {
        uint64_t first, second;
        std::memcpy(&first, in, 8);
        std::memcpy(&second, in + 8, 8);
        const uint64_t low = (first & 0xFFFFFF) | ((first >> 8) & 0xFFFFFF000000) | (second << 48);
        const auto high =
            static_cast<uint32_t>(((second >> 16) & 0xFF) | ((second >> 24) & 0xFFFFFF00));
        std::memcpy(out, &low, 8);
        std::memcpy(out + 8, &high, 4);
    }
    for (; x < width; ++x, in += 4, out += 3) std::memcpy(out, in, 3);
}

// Writes the whole row, padding included.
void copyTrueColorRow(const TBitmap& bitmap, int y, uint8_t* out, size_t stride) {
    const int width = bitmap.Width();
    if (StorageBits(bitmap.PixelFormat()) == 32) {
        pack32To24(bitmap.ScanLine(y), out, width);
    } else {
        for (int x = 0; x < width; ++x) {
            const TColor c = bitmap.Pixel(x, y);
            uint8_t* pixel = out + ptrdiff_t{3} * x;
            pixel[0] = GetBValue(c), pixel[1] = GetGValue(c), pixel[2] = GetRValue(c);
        }
    }
    std::memset(out + 3 * static_cast<size_t>(width), 0, stride - 3 * static_cast<size_t>(width));
}

}  // namespace

void TakeBitmap(TGmInternalDIB& storage, const TBitmap& bitmap) {
    const int bits = dibBitsOf(bitmap.PixelFormat());
    TGmInternalDIB taken(storage.UseFMO);
    taken.CreateDIB(bitmap.Width(), bitmap.Height(), 0, bits);
    TDIBRecord& record = taken.Record;
    const bool sameRows = bits == StorageBits(bitmap.PixelFormat());
    for (int y = 0; y < bitmap.Height(); ++y) {
        uint8_t* row = record.Row(bitmap.Height() - 1 - y);
        if (sameRows)
            std::memcpy(row, bitmap.ScanLine(y), record.Stride());
        else
            copyTrueColorRow(bitmap, y, row, record.Stride());
    }
    if (bits <= 8) {
        record.Header.biClrUsed = DefaultColorCount(static_cast<unsigned>(bits));
        TPaletteEntry entries[256] = {};
        const unsigned count = GetPaletteEntries(bitmap.Palette(), 0, 256, entries);
        for (unsigned i = 0; i < count && i < record.Header.biClrUsed; ++i)
            record.Colors[i] = {entries[i].peBlue, entries[i].peGreen, entries[i].peRed, 0};
    }
    storage.TakeRecord(std::move(taken.Record));
}

void GiveBitmap(const TDIBRecord& record, const HPALETTE& palette, TBitmap& bitmap) {
    TDIBRecord decoded;
    const TDIBRecord* source = &record;
    const TConvertContext context{nullptr, 0};
    if (record.Header.biCompression == BI_RLE8)
        decoded = Convert8BitRLETo8BitRGB(record, context), source = &decoded;
    if (record.Header.biCompression == BI_RLE4)
        decoded = Convert4BitRLETo4BitRGB(record, context), source = &decoded;
    const int bits = source->Header.biBitCount;
    const TPixelFormat format = bits == 1   ? pf1bit
                                : bits == 4 ? pf4bit
                                : bits == 8 ? pf8bit
                                            : pf24bit;
    TBitmap copy(source->Width(), source->Height(), format);
    copy.SetPalette(CopyPalette(palette));
    // The picture is replaced, the destination's transparency settings are not.
    copy.SetTransparentMode(bitmap.TransparentMode());
    if (bitmap.TransparentMode() == tmFixed) copy.SetTransparentColor(bitmap.TransparentColor());
    copy.SetTransparent(bitmap.Transparent());
    const bool bottomUp = source->Header.biHeight > 0;
    for (int32_t y = 0; y < source->Height(); ++y)
        std::memcpy(copy.ScanLine(y), source->Row(bottomUp ? source->Height() - 1 - y : y),
                    static_cast<size_t>(copy.BytesPerLine()));
    bitmap = std::move(copy);
    bitmap.Changed();
}

void SaveTrueColorBitmapFile(const TBitmap& bitmap, int32_t pelsPerMeter, TStream& stream) {
    if (bitmap.PixelFormat() != pf32bit)
        throw EInvalidGraphicOperation("SaveTrueColorBitmapFile: a 32-bit bitmap is needed");
    const int width = bitmap.Width(), height = bitmap.Height();
    // The refusals of the DIB that this file used to be written through.
    if (width <= 0 || height <= 0)
        throw EGmDIBInvalidDIBPara("TGmInternalDIB.CreateDIB: Invalid Parameters");
    if (!PictureSizeAllowed(width, height))
        throw EGmDIBInvalidDIBPara("TGmInternalDIB.CreateDIB: Picture is too large");
    TBitmapInfoHeader header;
    header.biWidth = width;
    header.biHeight = height;
    header.biBitCount = 24;
    header.biXPelsPerMeter = pelsPerMeter;
    header.biYPelsPerMeter = pelsPerMeter;
    const uint64_t stride = DIBStride(width, 24);
    std::vector<uint8_t> bytes;
    AppendFileHeader(bytes, InfoHeaderSize,
                     static_cast<uint32_t>(stride * static_cast<uint64_t>(height)));
    AppendInfoHeader(bytes, header);
    stream.WriteBuffer(bytes.data(), static_cast<int64_t>(bytes.size()));
    // Bottom-up, as the file stores its rows.
    bytes.assign(stride, 0);
    for (int y = height - 1; y >= 0; --y) {
        copyTrueColorRow(bitmap, y, bytes.data(), stride);
        stream.WriteBuffer(bytes.data(), static_cast<int64_t>(stride));
    }
}

}  // namespace glimmo
