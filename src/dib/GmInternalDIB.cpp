/*
 * Holds one picture record together with cached Width and Height and a palette handle made lazily.
 * CreateDIB checks its parameters and allocates zeroed rows. TakeRecord installs a finished
 * record. Both paths drop the cached palette, so the next call to Palette() rebuilds it from the
 * colour table. PixelFormatOf maps a bit count and compression pair to a format or throws.
 */
#include "dib/GmInternalDIB.h"

#include "dib/GmDIBErrors.h"
#include "dib/GmDIBLimits.h"
#include "toolkit/Exceptions.h"

namespace glimmo {

// The one-pixel picture is built through the same checks as any other.
TGmInternalDIB::TGmInternalDIB(bool useFMO) : UseFMO(useFMO) {
    CreateDIB(1, 1, 256, 8);
}

void TGmInternalDIB::CreateDIB(int32_t width, int32_t height, int32_t colors, int32_t bitCount) {
    if (width <= 0 || height == 0 || colors < 0 || colors > 256 ||
        (bitCount != 1 && bitCount != 4 && bitCount != 8 && bitCount != 24))
        throw EGmDIBInvalidDIBPara("TGmInternalDIB.CreateDIB: Invalid Parameters");
    // This runs after the parameter check, so the size test only ever sees a positive width and a
    // nonzero height.
    if (!PictureSizeAllowed(width, height))
        throw EGmDIBInvalidDIBPara("TGmInternalDIB.CreateDIB: Picture is too large");
    TDIBRecord record;
    record.Header.biWidth = width;
    record.Header.biHeight = height;
    record.Header.biBitCount = static_cast<uint16_t>(bitCount);
    record.Header.biXPelsPerMeter = DefaultPelsPerMeter;
    record.Header.biYPelsPerMeter = DefaultPelsPerMeter;
    record.Header.biClrUsed = static_cast<uint32_t>(colors);
    // The size is one padded stride per row, for all rows.
    record.Memory = TDIBMemory::Get(record.Stride() * static_cast<uint64_t>(record.Height()));
    // The record is fully built before it is moved in, so a throw from the checks or the
    // allocation leaves the current picture as it was.
    Record = std::move(record);
    Width = width;
    // A negative height marks top-down rows, while Height keeps the row count. For example, -300
    // stores 300.
    Height = AbsHeight(height);
    // Clearing the handle makes the next call to Palette() build one from the new colour table.
    PaletteHandle = nullptr;
    PaletteModified = true;
}

void TGmInternalDIB::UpdatePalette() {
    PaletteHandle = nullptr;
    PaletteModified = true;
}

void TGmInternalDIB::TakeRecord(TDIBRecord&& record) {
    Record = std::move(record);
    Width = Record.Header.biWidth;
    Height = Record.Height();
    UpdatePalette();
}

TGmDIBPixelFormat TGmInternalDIB::GetPixelFormat() const {
    return PixelFormatOf(Record.Header);
}

TGmDIBPixelFormat PixelFormatOf(const TBitmapInfoHeader& header) {
    const uint32_t compression = header.biCompression;
    switch (header.biBitCount) {
        case 1:
            if (compression == BI_RGB) return dib1Bit;
            throw EGmDIBInvalidDIB("TGmInternalDIB.GetPixelFormat: Invalid DIB(1Bit)");
        case 4:
            if (compression == BI_RGB) return dib4Bit;
            if (compression == BI_RLE4) return dib4BitRLE;
            throw EGmDIBInvalidDIB("TGmInternalDIB.GetPixelFormat: Invalid DIB(4Bit)");
        case 8:
            if (compression == BI_RGB) return dib8Bit;
            if (compression == BI_RLE8) return dib8BitRLE;
            throw EGmDIBInvalidDIB("TGmInternalDIB.GetPixelFormat: Invalid DIB(8Bit)");
        case 24:
            if (compression == BI_RGB) return dib24Bit;
            throw EGmDIBInvalidDIB("TGmInternalDIB.GetPixelFormat: Invalid DIB(24Bit)");
        default:
            throw EGmDIBInvalidDIB("TGmInternalDIB.GetPixelFormat: Invalid DIB(Illegal BitCount)");
    }
}

HPALETTE TGmInternalDIB::Palette() {
    // A cached handle is returned as it is. With no colours in use the result is null, and null is
    // returned again on every later call.
    if (PaletteHandle || Record.Header.biClrUsed == 0) return PaletteHandle;
    TLogPalette log;
    // At most 256 entries are read, even when biClrUsed is larger.
    for (uint32_t i = 0; i < Record.Header.biClrUsed && i < 256; ++i) {
        const TRGBQuad& c = Record.Colors[i];
        log.palPalEntry.push_back({c.rgbRed, c.rgbGreen, c.rgbBlue, 0});
    }
    PaletteHandle = CreatePalette(log);
    // The handle is still null after a failure, so a later call tries again.
    if (!PaletteHandle) throw EOutOfResources("GetPaletteFromDIBInfos: Cannot Make Palette");
    return PaletteHandle;
}

}  // namespace glimmo
