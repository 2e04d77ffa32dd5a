// TBitmap: the toolkit's in-memory bitmap. Rows are stored top-down, each padded to a
// multiple of 4 bytes; a pf32bit row is blue, green, red, unused per pixel, exactly the
// layout of QImage::Format_RGB32, so the picture can be shown without a copy.
#pragma once

#include <cstdint>

#include "toolkit/Colors.h"
#include "toolkit/Graphic.h"
#include "toolkit/PixelBuffer.h"

namespace glimmo {

// Ordinals matter: codecs map them to bits per pixel by position.
enum TPixelFormat {
    pfDevice,
    pf1bit,
    pf4bit,
    pf8bit,
    pf15bit,
    pf16bit,
    pf24bit,
    pf32bit,
    pfCustom
};

enum TTransparentMode { tmAuto, tmFixed };

// Bits per pixel of a row in memory: pfDevice is stored as 24-bit, pfCustom as 5-5-5
// words like pf15bit.
int StorageBits(TPixelFormat format);

class TBitmap : public TGraphic {
  public:
    TBitmap() = default;
    // A new bitmap's pixels are zero.
    TBitmap(int width, int height, TPixelFormat format);
    // A bitmap over Pixels as they are, rows at this size's and format's stride.
    // EInvalidGraphicOperation when they hold fewer bytes than that needs.
    TBitmap(int width, int height, TPixelFormat format, TPixelBuffer pixels);
    // Copies have pixel memory of their own. Moves hand the very memory over and leave
    // the source empty. Neither takes the change and progress handlers along.
    TBitmap(const TBitmap& other);
    TBitmap& operator=(const TBitmap& other);
    TBitmap(TBitmap&& other) noexcept;
    TBitmap& operator=(TBitmap&& other) noexcept;

    const char* ClassName() const override { return "TBitmap"; }

    int Width() const override { return width_; }
    int Height() const override { return height_; }
    // Resizing keeps the pixels of the area that both sizes share; new pixels are zero.
    void SetWidth(int value) override { SetSize(value, height_); }
    void SetHeight(int value) override { SetSize(width_, value); }
    void SetSize(int width, int height);
    bool Empty() const override { return width_ == 0 || height_ == 0; }

    TPixelFormat PixelFormat() const { return format_; }
    // Converts existing pixels; palette formats take the nearest entry of their palette.
    void SetPixelFormat(TPixelFormat format);

    // Row Y, 0 being the top row. Raises EInvalidGraphicOperation outside 0..Height-1.
    uint8_t* ScanLine(int y);
    const uint8_t* ScanLine(int y) const;
    int BytesPerLine() const { return stride_; }
    // The bytes of a bitmap of this size and format, and its row length in Stride.
    // EInvalidGraphicOperation for a negative size, EOutOfResources for one too large.
    static uint64_t ByteSize(int width, int height, TPixelFormat format, int* stride = nullptr);
    uint8_t* Bits() { return pixels_.data(); }
    const uint8_t* Bits() const { return pixels_.data(); }

    HPALETTE Palette() const override { return palette_; }
    void SetPalette(const HPALETTE& palette) override;

    // A pixel as an RGB colour, and written from one (the nearest palette entry for
    // palette formats). Coordinates outside the picture read as clBlack and write nothing.
    TColor Pixel(int x, int y) const;
    void SetPixel(int x, int y, TColor color);

    TTransparentMode TransparentMode() const { return transparentMode_; }
    void SetTransparentMode(TTransparentMode mode) { transparentMode_ = mode; }
    // tmAuto: the bottom-left pixel's colour; tmFixed: the colour set last.
    TColor TransparentColor() const;
    void SetTransparentColor(TColor color);

    // Another TBitmap is copied; null empties this bitmap; other graphics are asked to
    // AssignTo this bitmap.
    void Assign(const TPersistent* source) override;

    // The toolkit bitmap has no file codec of its own; the imaging libraries provide them.
    void LoadFromStream(TStream& stream) override;
    void SaveToStream(TStream& stream) override;

  protected:
    void AssignTo(TPersistent& dest) const override;

  private:
    void reallocate(int width, int height, TPixelFormat format);
    void takePixels(TBitmap&& other) noexcept;

    int width_ = 0;
    int height_ = 0;
    TPixelFormat format_ = pfDevice;
    int stride_ = 0;
    TPixelBuffer pixels_;
    HPALETTE palette_;
    TTransparentMode transparentMode_ = tmAuto;
    TColor transparentColor_ = clNone;
};

// The palette a new bitmap of a palette format starts with: black and white, the 16
// VGA colours, or the VGA colours followed by a colour cube and a grey ramp.
HPALETTE DefaultPalette(TPixelFormat format);

}  // namespace glimmo
