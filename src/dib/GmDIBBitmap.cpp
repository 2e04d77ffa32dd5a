/*
 * Moves pixels between DIB records and toolkit bitmaps, and writes a bitmap file straight from a
 * 32-bit bitmap. DIB rows here are bottom-up, so each direction reverses the row order. Rows of
 * matching depth are copied with memcpy, and 16- or 32-bit rows are packed into 24-bit rows by
 * PackTrueColorRow.
 */
#include "dib/GmDIBBitmap.h"

#include <cstddef>
#include <cstring>
#include <utility>
#include <vector>

#include "dib/GmDIBBytes.h"
#include "dib/GmDIBConvert.h"
#include "dib/GmDIBTrueColorRows.h"
#include "toolkit/Exceptions.h"

namespace glimmo {
namespace {

// 16 and 32 bits map to 24; every other format keeps its storage bits.
int dibBitsOf(TPixelFormat format) {
    const int bits = StorageBits(format);
    return bits == 16 || bits == 32 ? 24 : bits;
}

}  // namespace

void TakeBitmap(TGmInternalDIB& storage, const TBitmap& bitmap) {
    const int bits = dibBitsOf(bitmap.PixelFormat());
    // The picture is built in a local storage and moved into Storage only at the end, so an
    // exception on the way leaves Storage untouched.
    TGmInternalDIB taken(storage.UseFMO);
    taken.CreateDIB(bitmap.Width(), bitmap.Height(), 0, bits);
    TDIBRecord& record = taken.Record;
    const bool sameRows = bits == StorageBits(bitmap.PixelFormat());
    for (int y = 0; y < bitmap.Height(); ++y) {
        // Bitmap row 0 is the top, while the DIB's first row is the bottom; for example, with
        // height 3, bitmap row 0 goes to DIB row 2.
        uint8_t* row = record.Row(bitmap.Height() - 1 - y);
        if (sameRows)
            std::memcpy(row, bitmap.ScanLine(y), record.Stride());
        else
            PackTrueColorRow(bitmap, y, row, record.Stride());
    }
    // Paletted depths get the full default count, and only entries that the bitmap's palette
    // supplies are written.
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
    // RLE pictures are first decoded to uncompressed rows of the same depth, so that they can be
    // copied row by row.
    if (record.Header.biCompression == BI_RLE8)
        decoded = Convert8BitRLETo8BitRGB(record, context), source = &decoded;
    if (record.Header.biCompression == BI_RLE4)
        decoded = Convert4BitRLETo4BitRGB(record, context), source = &decoded;
    const int bits = source->Header.biBitCount;
    // Any depth other than 1, 4 or 8 is taken as 24 bits.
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
    // A positive height means bottom-up rows, so bitmap row y reads DIB row Height-1-y; a negative
    // height means top-down rows, read in order.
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
    RequireDIBSize(width, height);
    TBitmapInfoHeader header;
    header.biWidth = width;
    header.biHeight = height;
    header.biBitCount = 24;
    header.biXPelsPerMeter = pelsPerMeter;
    header.biYPelsPerMeter = pelsPerMeter;
    // The image size is stride times height, computed in 64 bits and then cast to 32 bits for the
    // header, after RequireDIBSize has checked the size.
    const uint64_t stride = DIBStride(width, 24);
    std::vector<uint8_t> bytes;
    AppendFileHeader(bytes, InfoHeaderSize,
                     static_cast<uint32_t>(stride * static_cast<uint64_t>(height)));
    AppendInfoHeader(bytes, header);
    stream.WriteBuffer(bytes.data(), static_cast<int64_t>(bytes.size()));
    // Bottom-up, as the file stores its rows.
    bytes.assign(stride, 0);
    // One stride-sized buffer serves every row, so memory use stays at one row whatever the
    // height.
    for (int y = height - 1; y >= 0; --y) {
        PackTrueColorRow(bitmap, y, bytes.data(), stride);
        stream.WriteBuffer(bytes.data(), static_cast<int64_t>(stride));
    }
}

}  // namespace glimmo
