#include "document/SaveFormats.h"

#include <QStringList>
#include <string>

#include "dib/GmDIB.h"
#include "dib/GmDIBBitmap.h"
#include "document/JpegWriter.h"
#include "png/GmPNG.h"
#include "toolkit/Exceptions.h"

namespace glimmo {

namespace {

QString dialogFilter() {
    QStringList parts;
    for (const TSaveFileTypeInfo& type : SaveFileTypes)
        parts << QString::fromUtf8(type.Description) << QString::fromUtf8(type.Patterns);
    return parts.join(QLatin1Char('|'));
}

}  // namespace

const QString SaveDialogFilter = dialogFilter();

QString SaveExtension(TSaveFileType type) {
    return QString::fromUtf8(SaveFileTypeInfo(type).Extension);
}

bool IsPngFileType(TSaveFileType type) {
    return SaveFileTypeInfo(type).Encoder == TSaveEncoder::Png;
}

int32_t DpiToPelsPerMeter(int32_t dpi) {
    return static_cast<int32_t>(int64_t{dpi} * 10000 / 254);
}

int32_t PngCompressionLevel(int32_t compress) {
    switch (compress) {
        case CompressNone:
            return 0;
        case CompressFastest:
            return 1;
        case CompressSmallest:
            return 9;
        default:
            return -1;
    }
}

TGmDIBReductionMode ReductionModeFor(const TSettings& settings) {
    return settings.ReduceQuality ? rmQuality : rmLow;
}

TPngFilterMode PngFilterMode(const TSettings& settings) {
    return settings.PngSmall ? TPngFilterMode::Smallest : TPngFilterMode::None;
}

std::optional<TGmDIBPixelFormat> BitmapFormatForDepth(int bits) {
    switch (bits) {
        case 1:
            return dibHalfToneBW;
        case 4:
            return dib4Bit;
        case 8:
            return dib8Bit;
        case 24:
            return dib24Bit;
        default:
            return std::nullopt;
    }
}

namespace {

void writeBitmap(const TBitmap& capture, int depth, const TSettings& settings, TStream& stream,
                 const TProgressEvent& progress) {
    const int32_t pelsPerMeter = DpiToPelsPerMeter(settings.BmpDpi);
    // A full-colour capture needs no conversion: its rows go out one at a time, without a
    // 24-bit copy of the picture (25 MB at 4K).
    if (depth == 24 && capture.PixelFormat() == pf32bit) {
        SaveTrueColorBitmapFile(capture, pelsPerMeter, stream);
        return;
    }
    // The fewer-colour types reduce a 32-bit capture from its own rows, again without a
    // 24-bit copy of it.
    TGmDIB dib;
    dib.OnProgress = progress;
    dib.ReductionMode = ReductionModeFor(settings);
    dib.AssignConverted(capture, *BitmapFormatForDepth(depth));
    dib.SetXPelsPerMeter(pelsPerMeter);
    dib.SetYPelsPerMeter(pelsPerMeter);
    dib.SaveToStream(stream);
}

void writeJpeg(const TBitmap& capture, const TSettings& settings, TStream& stream,
               const TProgressEvent& progress) {
    TJpegOptions options;
    options.Quality = settings.Quality;
    options.Progressive = settings.Progress;
    options.Dpi = settings.JpegDpi;
    TJpegProgress report;
    if (progress)
        report = [&](int percent) {
            progress(nullptr, percent == 100 ? psEnding : psRunning, static_cast<uint8_t>(percent),
                     false, TRect{0, 0, capture.Width(), capture.Height()}, "Write Image (JPEG)");
        };
    WriteJpeg(capture, stream, options, report);
}

void writePng(const TBitmap& capture, int depth, const TSettings& settings,
              const std::string& comment, TStream& stream, const TProgressEvent& progress) {
    TGmPNG png;
    // The writer packs a full-colour capture's 32-bit rows itself, so they go to it in
    // place; other pictures are converted into the PNG object first.
    const bool inPlace = depth == 24 && capture.PixelFormat() == pf32bit;
    if (!inPlace) {
        // The DIB is gone before the encoder runs: one converted picture less in memory.
        // A 32-bit capture is reduced from its own rows, without a 24-bit copy of it.
        TGmDIB dib;
        dib.OnProgress = progress;
        dib.ReductionMode = ReductionModeFor(settings);
        if (depth == 8)
            dib.AssignConverted(capture, dib8Bit);
        else
            dib.Assign(&capture);
        png.Assign(&dib);
    }
    png.PhysUnit = 2;  // dots per inch; the writer stores pixels per metre
    png.PhysX = settings.PngDpi;
    png.PhysY = settings.PngDpi;
    png.CompressionLevel = PngCompressionLevel(settings.Compress);
    png.FilterMode = PngFilterMode(settings);
    // A ticked box asks for an interlaced file.
    png.Interlaced = settings.Interlace;
    if (settings.PngBkChk) png.BackgroundColor = settings.PngBkColor;
    if (settings.TransChk) png.SetTransparentColor(settings.TransColor);
    png.CommentText = comment;
    png.OnProgress = progress;
    if (inPlace)
        png.SavePictureToStream(capture, stream);
    else
        png.SaveToStream(stream);
}

}  // namespace

void WriteCapture(const TBitmap& capture, TSaveFileType type, const TSettings& settings,
                  const std::string& comment, TStream& stream, const TProgressEvent& progress) {
    // A value forged by a cast must not index past the table.
    if (!SaveFileTypeOfNumber(SaveFileTypeNumber(type)))
        throw EInvalidGraphicOperation("Save Image: Invalid file type " +
                                       std::to_string(SaveFileTypeNumber(type)));
    const TSaveFileTypeInfo& info = SaveFileTypeInfo(type);
    switch (info.Encoder) {
        case TSaveEncoder::Bitmap:
            writeBitmap(capture, info.Depth, settings, stream, progress);
            return;
        case TSaveEncoder::Jpeg:
            writeJpeg(capture, settings, stream, progress);
            return;
        case TSaveEncoder::Png:
            writePng(capture, info.Depth, settings, comment, stream, progress);
            return;
    }
}

}  // namespace glimmo
