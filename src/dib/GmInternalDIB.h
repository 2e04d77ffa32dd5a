// TGmInternalDIB: the pixel storage that TGmDIB objects share. It owns one picture record
// (header, colour table, pixels) and the logical palette cached from the colour table,
// and it runs the pixel-format graph, the file and clipboard readers and writers.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "dib/GmDIBRecord.h"
#include "toolkit/Palette.h"

namespace glimmo {

class TStream;
class TTrueColorRows;

class TGmInternalDIB {
  public:
    // A 1 x 1 black 8-bit picture with 256 colour entries.
    explicit TGmInternalDIB(bool useFMO);

    // A blank picture: W > 0, H != 0 (negative for top-down rows), 0..256 colour entries,
    // 1, 4, 8 or 24 bits; EGmDIBInvalidDIBPara otherwise. Its rows are zero.
    void CreateDIB(int32_t width, int32_t height, int32_t colors, int32_t bitCount);
    // Drops the cached palette and marks the colour table changed.
    void UpdatePalette();
    TGmDIBPixelFormat GetPixelFormat() const;
    // The conversion entry of the pixel-format graph.
    void SetPixelsFormat(int value, TGmDIBReductionMode mode, std::function<void()> step,
                         uint32_t whiteRGB);
    // Makes the picture Source, true colour, converted to Value: any reduced format, not
    // 24 bits. Source may be the storage's own record.
    void TakeTrueColor(const TTrueColorRows& source, int value, TGmDIBReductionMode mode,
                       std::function<void()> step, uint32_t whiteRGB);
    // Installs a complete record as this storage's picture.
    void TakeRecord(TDIBRecord&& record);

    void LoadFromStream(TStream& stream);
    void SaveToStream(TStream& stream) const;
    void LoadFromClipboardFormat(const uint8_t* block, size_t size);
    std::vector<uint8_t> SaveToClipboardFormat() const;
    // The header and colour table as stored in files and clipboard blocks.
    std::vector<uint8_t> InfoBytes() const;

    // The palette of the colour table, made on first request (null without colours).
    HPALETTE Palette();

    int32_t Width = 1;
    int32_t Height = 1;
    HPALETTE PaletteHandle;
    TDIBRecord Record;
    bool PaletteModified = true;
    bool UseFMO = true;
};

// The pixel format that a header's bit count and compression describe; EGmDIBInvalidDIB
// for a pairing that no format has.
TGmDIBPixelFormat PixelFormatOf(const TBitmapInfoHeader& header);

}  // namespace glimmo
