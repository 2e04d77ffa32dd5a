/*
 * Wraps a PNG as an image bitmap, a separate mask bitmap and the chunk options such as
 * compression, gamma, physical size, time and chromaticity. Saving copies these options into a
 * TGmPNGWriteStream and writes Image. Loading decodes into new bitmaps and swaps them in only
 * after the read returns, then copies the chunk values back from the reader. After an assign or
 * load, synchronise makes the graphic's transparency flag match the image's, with guard_ stopping
 * SetTransparent from writing back into the image meanwhile. A static object registers the format
 * with TPicture at start-up and unregisters it at exit.
 */
#include "png/GmPNG.h"

#include <optional>

#include "png/GmPNGStream.h"
#include "toolkit/PictureRegistry.h"

namespace glimmo {

TGmPNG::TGmPNG()
    : Image(std::make_unique<TBitmap>()),
      Mask(std::make_unique<TBitmap>()),
      ModifiedTime(CurrentPNGTime()) {}

TGmPNG::~TGmPNG() = default;

// From another TGmPNG, the pixels, mask and options are copied. From any other graphic, only the
// pixels are copied and this object's options stay as they were. Anything else goes to the base
// class.
void TGmPNG::Assign(const TPersistent* source) {
    if (source == this) return;
    if (const auto* png = dynamic_cast<const TGmPNG*>(source)) {
        Image->Assign(png->Image.get());
        Mask->Assign(png->Mask.get());
        copyOptionsFrom(*png);
        synchronise();
    } else if (const auto* graphic = dynamic_cast<const TGraphic*>(source)) {
        Image->Assign(graphic);
        synchronise();
    } else {
        TGraphic::Assign(source);
    }
}

// HasMask, FileBitDepth, GifControl and the row hooks are not among the copied values.
void TGmPNG::copyOptionsFrom(const TGmPNG& source) {
    CompressionLevel = source.CompressionLevel;
    FilterMode = source.FilterMode;
    IDATSize = source.IDATSize;
    Interlaced = source.Interlaced;
    GrayScale = source.GrayScale;
    CommentText = source.CommentText;
    BackgroundColor = source.BackgroundColor;
    transparentColor_ = source.transparentColor_;
    Gamma = source.Gamma;
    SignificantBits = source.SignificantBits;
    PhysUnit = source.PhysUnit;
    PhysX = source.PhysX;
    PhysY = source.PhysY;
    UseCurrentTime = source.UseCurrentTime;
    ModifiedTime = source.ModifiedTime;
    Chromaticity = source.Chromaticity;
}

void TGmPNG::AssignTo(TPersistent& dest) const {
    if (auto* graphic = dynamic_cast<TGraphic*>(&dest)) {
        graphic->Assign(Image.get());
        return;
    }
    TGraphic::AssignTo(dest);
}

// Only bitmaps that hold a picture are resized, so an empty mask stays empty. Changed fires even
// when both are empty.
void TGmPNG::SetWidth(int value) {
    if (!Image->Empty()) Image->SetWidth(value);
    if (!Mask->Empty()) Mask->SetWidth(value);
    Changed();
}

void TGmPNG::SetHeight(int value) {
    if (!Image->Empty()) Image->SetHeight(value);
    if (!Mask->Empty()) Mask->SetHeight(value);
    Changed();
}

void TGmPNG::SetPalette(const HPALETTE& value) {
    Image->SetPalette(value);
    Changed();
}

void TGmPNG::SetTransparent(bool value) {
    // While synchronise runs, guard_ keeps the value from being written back into Image, which is
    // where it came from. At other times the image is touched only when its flag differs.
    if (!guard_ && Image->Transparent() != value) Image->SetTransparent(value);
    TGraphic::SetTransparent(value);
}

void TGmPNG::SetTransparentColor(TColor color) {
    transparentColor_ = color;
    if (Image->Empty()) return;
    // -1 stands for no transparent colour and turns transparency off instead of reaching the
    // image. The colour is still stored first, even for an empty image, and the writer takes it
    // from there.
    if (color == -1)
        SetTransparent(false);
    else
        Image->SetTransparentColor(color);
}

// When the flags already agree, this only reports a change. Otherwise it copies the image's flag
// into the graphic, and Changed is not called here.
void TGmPNG::synchronise() {
    SetPaletteModified(true);
    if (Transparent() == Image->Transparent()) {
        Changed();
        return;
    }
    guard_ = true;
    try {
        SetTransparent(Image->Transparent());
    } catch (...) {
        // Cleared before rethrowing so later SetTransparent calls reach the image again.
        guard_ = false;
        throw;
    }
    guard_ = false;
}

// With allOptions false, as in WriteData, the writer keeps its own compression, filter, IDAT size,
// interlace, current-time and row-hook settings. Time, chromaticity and GIF records are passed as
// pointers into this object, and the mask goes only when HasMask is set.
void TGmPNG::configureWriter(TGmPNGWriteStream& writer, bool allOptions) {
    if (allOptions) {
        writer.CompressionLevel = CompressionLevel;
        writer.FilterMode = FilterMode;
        writer.SetIDATSize(IDATSize);
        writer.Interlaced = Interlaced ? 1 : 0;
        writer.UseCurrentTime = UseCurrentTime;
        writer.RowTransform = RowTransform;
        writer.TransformText = TransformText;
    }
    writer.GrayScale = GrayScale;
    writer.CommentText = CommentText;
    writer.BackgroundColor = BackgroundColor;
    writer.TransparentColor = transparentColor_;
    writer.Gamma = Gamma;
    writer.SignificantBits = SignificantBits;
    writer.PhysUnit = PhysUnit;
    writer.PhysX = PhysX;
    writer.PhysY = PhysY;
    writer.ModifiedTime = &ModifiedTime;
    writer.Chromaticity = &Chromaticity;
    writer.GifControl = &GifControl;
    if (HasMask) writer.MaskBitmap = Mask.get();
}

void TGmPNG::encode(TStream& stream, bool allOptions, bool forwardProgress) {
    TGmPNGWriteStream writer;
    configureWriter(writer, allOptions);
    // The picture's own progress handler is back in place whatever the encode does.
    struct ProgressForward {
        TBitmap& image;
        TProgressEvent saved;
        ~ProgressForward() { image.OnProgress = std::move(saved); }
    };
    // Stays empty unless progress is to be forwarded and a handler exists, so otherwise Image's
    // handler is never replaced.
    std::optional<ProgressForward> forward;
    if (forwardProgress && OnProgress) {
        forward.emplace(ProgressForward{*Image, Image->OnProgress});
        Image->OnProgress = OnProgress;
    }
    writer.WriteGraphic(*Image, stream);
}

void TGmPNG::SaveToStream(TStream& stream) {
    encode(stream, true, true);
}

// Writes another bitmap with this PNG's full options, passing this object along to the writer.
void TGmPNG::SavePictureToStream(const TBitmap& picture, TStream& stream) {
    TGmPNGWriteStream writer;
    configureWriter(writer, true);
    writer.WriteGraphic(picture, stream, *this);
}

void TGmPNG::WriteData(TStream& stream) {
    // An empty image writes no bytes at all.
    if (Image->Empty()) return;
    encode(stream, false, false);
}

// The reader fills caller-owned records through these pointers, so they must outlive ReadGraphic.
void TGmPNG::configureReader(TGmPNGReadStream& reader, TBitmap& mask, TGmPNGTime& time,
                             TGmChromaticity& chroma, TGmGifControl& gif) {
    reader.RowRestore = RowRestore;
    reader.OnKeyRequest = OnKeyRequest;
    reader.TransformText = TransformText;
    reader.SkipMacHeader = SkipMacHeader;
    reader.RestoreHighColor = RestoreHighColor;
    reader.TimeRecord = &time;
    reader.ChromaRecord = &chroma;
    reader.GifRecord = &gif;
    reader.MaskBitmap = &mask;
}

void TGmPNG::decode(TStream& stream, bool fullLoad) {
    // Decoded aside and taken over only when complete, so a bad file changes nothing.
    auto image = std::make_unique<TBitmap>();
    auto mask = std::make_unique<TBitmap>();
    TGmPNGTime time;
    TGmChromaticity chroma{};
    TGmGifControl gif{};
    TGmPNGReadStream reader;
    configureReader(reader, *mask, time, chroma, gif);
    // Progress is reported only on a full load.
    if (fullLoad && OnProgress) image->OnProgress = OnProgress;
    reader.ReadGraphic(*image, stream, 0);

    // The new image inherits the old one's handlers so listeners survive the swap; the old bitmaps
    // end up in image and mask and are freed when they leave scope.
    image->OnChange = std::move(Image->OnChange);
    image->OnProgress = std::move(Image->OnProgress);
    Image.swap(image);
    Mask.swap(mask);
    ModifiedTime = time;
    Chromaticity = chroma;
    GifControl = gif;
    HasMask = reader.HasAlpha();
    CommentText = reader.CommentText;
    BackgroundColor = reader.Background();
    transparentColor_ = reader.Transparent();
    // Interlace is taken only on a full load, so ReadData keeps the current setting.
    if (fullLoad) Interlaced = reader.InterlaceMethod() == 1;
    Gamma = reader.GammaValue();
    PhysUnit = reader.PhysUnit();
    PhysX = reader.PhysX();
    PhysY = reader.PhysY();
    SignificantBits = reader.SignificantBits();
    FileBitDepth = reader.FileBitDepth();
    GrayScale = reader.IsGray();
}

void TGmPNG::LoadFromStream(TStream& stream) {
    decode(stream, true);
    synchronise();
}

// Unlike LoadFromStream, this skips progress and interlace and calls Changed after synchronise
// every time.
void TGmPNG::ReadData(TStream& stream) {
    decode(stream, false);
    synchronise();
    Changed();
}

void RegisterGmPNG() {
    TPicture::RegisterFileFormat("PNG", "PNG Format", "TGmPNG",
                                 [] { return std::make_unique<TGmPNG>(); });
}

namespace {

// Its constructor runs during static initialisation, so the format is registered before main; its
// destructor removes it at exit.
struct Registration {
    Registration() { RegisterGmPNG(); }
    ~Registration() { TPicture::UnregisterGraphicClass("TGmPNG"); }
} registration;

}  // namespace

}  // namespace glimmo
