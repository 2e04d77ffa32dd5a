/*
 * Binds a decoder to its target bitmap for one read, sends decoder progress to that bitmap's
 * handler, sizes and formats the bitmap from the header fields a decoder fills, and lends a zeroed
 * palette buffer that PrepareBitmap turns into the bitmap's palette.
 */
#include <cstring>

#include "png/GmStream.h"
#include "png/SFunc.h"

namespace glimmo {

void TGmCustomGraphicReadStream::ReadGraphic(TBitmap& bitmap, TStream& stream, int64_t size) {
    TNotifyEvent savedOnChange = std::move(bitmap.OnChange);
    bitmap.OnChange = nullptr;
    // Set up before BeginRead, so OnChange comes back, the palette is freed and the stream is
    // repositioned whether BeginRead or Decode throws or not.
    struct Cleanup {
        TGmCustomGraphicReadStream& self;
        TBitmap& bitmap;
        TNotifyEvent& onChange;
        ~Cleanup() {
            bitmap.OnChange = std::move(onChange);
            self.paletteQuads_.reset();
            try {
                self.EndRead();
            } catch (...) {
                // Repositioning a broken stream must not replace the error being reported.
            }
        }
    } cleanup{*this, bitmap, savedOnChange};
    BeginRead(stream, size);
    Target = &bitmap;
    CommentText.clear();
    PaletteCount = 0;
    Decode();
}

bool TGmCustomGraphicReadStream::DoProgress(int32_t percent) {
    ReportGraphicProgress(Target, percent, ProgressMessage);
    return false;
}

void TGmCustomGraphicReadStream::PrepareBitmap() {
    Target->Assign(nullptr);
    Target->SetTransparent(false);
    Target->SetPixelFormat(BitsToPixelFormat(ImageBits));
    Target->SetSize(ImageWidth, ImageHeight);
    // Only a decoder that asked for PaletteBuffer gets a palette; PaletteCount says how many quads
    // are used.
    if (paletteQuads_)
        Target->SetPalette(CreatePaletteFromQuads(paletteQuads_.get(), PaletteCount));
}

uint8_t* TGmCustomGraphicReadStream::PaletteBuffer() {
    if (!paletteQuads_) {
        paletteQuads_.reset(new uint8_t[1024]);
        std::memset(paletteQuads_.get(), 0, 1024);
    }
    return paletteQuads_.get();
}

}  // namespace glimmo
