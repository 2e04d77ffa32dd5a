// TGmDIB: the device-independent bitmap graphic. Its pixels live in a TGmInternalDIB that
// several objects share until one of them changes the picture (copy on write). Every
// save and clipboard copy of a capture passes through it.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "dib/GmDIBTypes.h"
#include "dib/GmGraph.h"
#include "dib/GmInternalDIB.h"
#include "toolkit/Bitmap.h"
#include "toolkit/Colors.h"

namespace glimmo {

// The UseFMO of every new TGmDIB's storage.
extern bool DefaultUseFMO;

class TGmDIB : public TGmGraphic {
  public:
    TGmDIB();
    ~TGmDIB() override = default;
    TGmDIB(const TGmDIB&) = delete;
    TGmDIB& operator=(const TGmDIB&) = delete;

    const char* ClassName() const override { return "TGmDIB"; }
    // Null: a new 1 x 1 picture. A TGmDIB: shares its storage. A TBitmap: copies it
    // (16 and 32 bits become 24). Anything else as TGmGraphic does.
    void Assign(const TPersistent* source) override;

    int Width() const override;
    int Height() const override;
    // Both make a blank picture of the new size; a negative height makes it top-down.
    void SetWidth(int value) override;
    void SetHeight(int value) override;
    bool Empty() const override;
    int BitCount() const;
    void SetBitCount(int value);
    // By HalfToneMode: the shared halftone or black and white palette, or the palette
    // of the colour table (null without colours). The DIB keeps owning it.
    HPALETTE Palette() const override;
    void SetPalette(const HPALETTE& value) override;
    TGmDIBPixelFormat PixelFormat() const;
    // Converts the picture (0..7, TGmDIBPixelFormat); unchanged on any failure.
    void SetPixelFormat(int value);
    // Assign(&Bitmap), then SetPixelFormat(Format): the same picture and progress reports.
    // A pf32bit bitmap going to fewer bits is read a row at a time instead, so no 24-bit
    // copy of it is ever made; on a failure there the picture is unchanged.
    void AssignConverted(const TBitmap& bitmap, int format);
    int32_t XPelsPerMeter() const;
    int32_t YPelsPerMeter() const;
    void SetXPelsPerMeter(int32_t value);
    void SetYPelsPerMeter(int32_t value);
    bool UseFMO() const;

    void LoadFromStream(TStream& stream) override;
    void SaveToStream(TStream& stream) override;
    unsigned ClipboardFormat() const override { return CF_DIB; }
    void LoadFromClipboardFormat(unsigned format, const HGLOBAL& data,
                                 const HPALETTE& palette) override;
    void SaveToClipboardFormat(unsigned& format, HGLOBAL& data, HPALETTE& palette) override;

    // Draws the picture stretched into Rect of Canvas by nearest-neighbour sampling; in
    // the halftone modes the picture is scaled first and dithered at its final size.
    void Draw(TBitmap& canvas, const TRect& rect);

    // Makes the storage private to this object before a change.
    void UniqueDIB();
    // Turns the storage's palette-changed mark into the graphic's PaletteModified.
    void UpdatePaletteModified();
    // The storage; a caller that writes to it calls UniqueDIB first.
    TGmInternalDIB& InternalDIB() const { return *internal_; }
    long RefCount() const { return internal_.use_count(); }

    TGmDIBReductionMode ReductionMode = rmLow;
    TColor MonoWhiteColor = clWhite;
    TGmDIBHalfToneMode HalfToneMode = htmNone;

    int32_t ProgressCount() const { return progressCount_; }
    int32_t ProgressTotal() const { return progressTotal_; }
    const std::string& ProgressMessage() const { return progressMessage_; }

  protected:
    void AssignTo(TPersistent& dest) const override;

  private:
    TGmInternalDIB& storage(const char* operation) const;
    std::shared_ptr<TGmInternalDIB> newStorage() const;
    void attach(std::shared_ptr<TGmInternalDIB> storage);
    void resize(int32_t width, int32_t height, int32_t colors, int32_t bitCount);
    // Runs Convert(step) with the progress reports of a conversion From -> To of a
    // picture of Rect's size; Step is the routines' step.
    void reportConversion(TGmDIBPixelFormat from, int to, const TRect& rect,
                          const std::function<void(std::function<void()>)>& convert);
    void progressStep();

    std::shared_ptr<TGmInternalDIB> internal_;
    int32_t progressCount_ = 0;
    int32_t progressTotal_ = 0;
    std::string progressMessage_;
    TRect progressRect_;
};

// Registers TGmDIB for the extension "dib" and clipboard format 8; the reverse at shutdown.
void RegisterGmDIB();
void UnregisterGmDIB();

}  // namespace glimmo
