#include "document/SaveFormats.h"

#include <cstring>
#include <memory>

#include "dib/GmDIB.h"
#include "document/JpegWriter.h"
#include "png/GmPNG.h"
#include "png/GmPNGWriteStream.h"
#include "toolkit/Exceptions.h"

namespace glimmo {

const QString SaveDialogFilter = QStringLiteral(
    "モノクロビットマップ (*.bmp)|*.bmp|16色ビットマップ (*.bmp)|*.bmp|256色ビットマップ "
    "(*.bmp)|*.bmp|フルカラービットマップ (*.bmp)|*.bmp|JPEG(*.JPG,*.JPEG)|*.JPG;*.JPEG|"
    "256色PNG(*.PNG)|*.PNG|フルカラーPNG(*.PNG)|*.PNG");

QString SaveExtension(int filterIndex) {
    if (filterIndex == sftJpeg) return QStringLiteral(".jpg");
    return IsPngFileType(filterIndex) ? QStringLiteral(".png") : QStringLiteral(".bmp");
}

bool IsPngFileType(int filterIndex) {
    return filterIndex == sft256ColorPng || filterIndex == sftFullColorPng;
}

int32_t DpiToPelsPerMeter(int32_t dpi) {
    return static_cast<int32_t>(int64_t{dpi} * 10000 / 254);
}

int32_t PngCompressionLevel(int32_t compress) {
    switch (compress) {
        case 0:
            return 0;
        case 2:
            return 1;
        case 3:
            return 9;
        default:
            return -1;
    }
}

TGmDIBReductionMode ReductionModeFor(const TSettings& settings) {
    return settings.ReduceQuality ? rmQuality : rmLow;
}

uint8_t PngFilterMode(const TSettings& settings) {
    return settings.PngSmall ? TGmPNGWriteStream::SmallestFilterMode : 1;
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

// Bits per pixel of the bitmap file types, from sftMonoBitmap on.
constexpr int BitmapDepths[] = {1, 4, 8, 24};

void writeBitmap(const TBitmap& capture, int filterIndex, const TSettings& settings,
                 TStream& stream, const TProgressEvent& progress) {
    TGmDIB dib;
    dib.OnProgress = progress;
    dib.Assign(&capture);
    // Before the conversion, which keeps the resolution.
    const int32_t pelsPerMeter = DpiToPelsPerMeter(settings.BmpDpi);
    dib.SetXPelsPerMeter(pelsPerMeter);
    dib.SetYPelsPerMeter(pelsPerMeter);
    dib.ReductionMode = ReductionModeFor(settings);
    dib.SetPixelFormat(*BitmapFormatForDepth(BitmapDepths[filterIndex - sftMonoBitmap]));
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

// The capture's pixels as 24-bit rows, straight into the PNG object's picture. Going through
// a 24-bit TGmDIB gives the same pixels but holds two 24-bit copies at once (the DIB's and
// the picture's): 25 MB more for a 4K capture.
void takeTrueColor(const TBitmap& capture, TGmPNG& png) {
    if (capture.PixelFormat() != pf32bit) {
        TGmDIB dib;
        dib.Assign(&capture);
        png.Assign(&dib);
        return;
    }
    TBitmap& image = *png.Image;
    image.SetPixelFormat(pf24bit);
    image.SetSize(capture.Width(), capture.Height());
    for (int y = 0; y < capture.Height(); ++y) {
        const uint8_t* in = capture.ScanLine(y);
        uint8_t* out = image.ScanLine(y);
        for (int x = 0; x < capture.Width(); ++x, in += 4, out += 3) std::memcpy(out, in, 3);
    }
}

void writePng(const TBitmap& capture, int filterIndex, const TSettings& settings,
              const std::string& comment, TStream& stream, const TProgressEvent& progress) {
    TGmPNG png;
    if (filterIndex == sft256ColorPng) {
        // The DIB is gone before the encoder runs: one converted picture less in memory.
        TGmDIB dib;
        dib.OnProgress = progress;
        dib.Assign(&capture);
        dib.ReductionMode = ReductionModeFor(settings);
        dib.SetPixelFormat(dib8Bit);
        png.Assign(&dib);
    } else {
        takeTrueColor(capture, png);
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
    png.SaveToStream(stream);
}

}  // namespace

void WriteCapture(const TBitmap& capture, int filterIndex, const TSettings& settings,
                  const std::string& comment, TStream& stream, const TProgressEvent& progress) {
    switch (filterIndex) {
        case sftMonoBitmap:
        case sft16ColorBitmap:
        case sft256ColorBitmap:
        case sftFullColorBitmap:
            writeBitmap(capture, filterIndex, settings, stream, progress);
            return;
        case sftJpeg:
            writeJpeg(capture, settings, stream, progress);
            return;
        case sft256ColorPng:
        case sftFullColorPng:
            writePng(capture, filterIndex, settings, comment, stream, progress);
            return;
        default:
            throw EInvalidGraphicOperation("Save Image: Invalid file type " +
                                           std::to_string(filterIndex));
    }
}

}  // namespace glimmo
