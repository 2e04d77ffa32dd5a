// TGmPNG: a PNG picture as a toolkit graphic — a bitmap, an optional 8-bit transparency
// mask and the options the PNG writer needs; saving and loading go through the PNG codec.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "png/GmPNGTypes.h"
#include "png/PngFilterMode.h"
#include "toolkit/Bitmap.h"
#include "toolkit/Graphic.h"

namespace glimmo {

class TGmPNGWriteStream;
class TGmPNGReadStream;

class TGmPNG : public TGraphic {
  public:
    TGmPNG();
    ~TGmPNG() override;
    TGmPNG(const TGmPNG&) = delete;
    TGmPNG& operator=(const TGmPNG&) = delete;

    const char* ClassName() const override { return "TGmPNG"; }

    // Another TGmPNG: picture, mask and options; any other graphic: its picture.
    void Assign(const TPersistent* source) override;

    int Width() const override { return Image->Width(); }
    int Height() const override { return Image->Height(); }
    void SetWidth(int value) override;
    void SetHeight(int value) override;
    bool Empty() const override { return Image->Empty(); }
    HPALETTE Palette() const override { return Image->Palette(); }
    void SetPalette(const HPALETTE& value) override;
    void SetTransparent(bool value) override;

    void SetTransparentColor(TColor color);
    TColor TransparentColor() const { return transparentColor_; }

    void SaveToStream(TStream& stream) override;
    // Writes Picture in place of Image, with these options and OnProgress: a picture held
    // elsewhere goes to the encoder without a copy.
    void SavePictureToStream(const TBitmap& picture, TStream& stream);
    // A failed load leaves the picture and the options as they were.
    void LoadFromStream(TStream& stream) override;
    // The form-data forms: the writer's defaults, no progress; nothing for an empty picture.
    void WriteData(TStream& stream);
    void ReadData(TStream& stream);

    std::unique_ptr<TBitmap> Image;
    std::unique_ptr<TBitmap> Mask;
    bool HasMask = false;
    int32_t IDATSize = 32768;
    int32_t CompressionLevel = -1;
    TPngFilterMode FilterMode = TPngFilterMode::None;
    bool Interlaced = false;
    bool GrayScale = false;
    int32_t FileBitDepth = 0;
    TColor BackgroundColor = -1;
    std::string CommentText;  // UTF-8
    double Gamma = 0.45455;
    std::string TransformText;
    std::array<uint8_t, 4> SignificantBits{};
    uint8_t PhysUnit = 0;
    int32_t PhysX = 0, PhysY = 0;
    bool SkipMacHeader = true;
    bool UseCurrentTime = true;
    TGmPNGTime ModifiedTime;
    TGmChromaticity Chromaticity{};
    TGmGifControl GifControl{};
    bool RestoreHighColor = false;
    TGmKeyRequestEvent OnKeyRequest;
    TGmRowHook RowTransform;
    TGmRowHook RowRestore;

  protected:
    void AssignTo(TPersistent& dest) const override;

  private:
    void configureWriter(TGmPNGWriteStream& writer, bool allOptions);
    void configureReader(TGmPNGReadStream& reader, TBitmap& mask, TGmPNGTime& time,
                         TGmChromaticity& chroma, TGmGifControl& gif);
    void encode(TStream& stream, bool allOptions, bool forwardProgress);
    void decode(TStream& stream, bool fullLoad);
    void copyOptionsFrom(const TGmPNG& source);
    void synchronise();

    TColor transparentColor_ = -1;
    bool guard_ = false;
};

// Registers TGmPNG for the extension "PNG" ("PNG Format"); done once at program start.
void RegisterGmPNG();

}  // namespace glimmo
