#include "dib/GmDIBBitmap.h"

#include <cstring>

#include "dib/GmDIBBytes.h"
#include "dib/GmDIBConvert.h"
#include "toolkit/Exceptions.h"

namespace glimmo {
namespace {

int dibBitsOf(TPixelFormat format) {
    const int bits = StorageBits(format);
    return bits == 16 || bits == 32 ? 24 : bits;
}

void copyTrueColorRow(const TBitmap& bitmap, int y, uint8_t* out) {
    const uint8_t* in = bitmap.ScanLine(y);
    const int bits = StorageBits(bitmap.PixelFormat());
    for (int x = 0; x < bitmap.Width(); ++x, out += 3) {
        if (bits == 32) {
            std::memcpy(out, in + 4 * x, 3);
        } else {
            const TColor c = bitmap.Pixel(x, y);
            out[0] = GetBValue(c), out[1] = GetGValue(c), out[2] = GetRValue(c);
        }
    }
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
            copyTrueColorRow(bitmap, y, row);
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
    const TConvertContext context{false, nullptr, 0};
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
    bitmap.Assign(&copy);
}

}  // namespace glimmo
