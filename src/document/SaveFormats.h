// How each file type of the save dialog writes a capture to a stream: Windows bitmaps at 1,
// 4 and 8 bits through TGmDIB and at 24 bits row by row from the capture, JPEG through
// libjpeg, PNG with an 8-bit palette through TGmDIB or with 24 bits from the capture's own
// rows, both by TGmPNG. No user interface in here.
#pragma once

#include <QString>
#include <cstdint>
#include <optional>
#include <string>

#include "dib/GmDIBTypes.h"
#include "png/PngFilterMode.h"
#include "settings/Data.h"
#include "settings/SaveFileTypes.h"
#include "toolkit/Bitmap.h"
#include "toolkit/Streams.h"

namespace glimmo {

// The dialog's filter list: "description|pattern|..." in filter-index order.
extern const QString SaveDialogFilter;
// The extension a chosen name without one receives: ".bmp", ".jpg" or ".png".
QString SaveExtension(TSaveFileType type);
bool IsPngFileType(TSaveFileType type);

// Dots per inch as pixels per metre, truncated: 72 gives 2834, 96 gives 3779.
int32_t DpiToPelsPerMeter(int32_t dpi);
// The PNG object's deflate level for a Compress setting: 0 for none, 1 for the fastest, 9
// for the smallest; -1 (the library's default) for the standard choice and any other value.
int32_t PngCompressionLevel(int32_t compress);

// The reduction that conversions to 16 and 256 colours use under these settings.
TGmDIBReductionMode ReductionModeFor(const TSettings& settings);
// The PNG object's filter mode: unfiltered rows, or the smaller file's filtering.
TPngFilterMode PngFilterMode(const TSettings& settings);
// The DIB format of a Windows bitmap of Bits bits per pixel (1, 4, 8 or 24): the bitmap
// files and the clipboard copies of those depths; none for other depths.
std::optional<TGmDIBPixelFormat> BitmapFormatForDepth(int bits);

// Writes Capture as file type Type with the options of Settings. Comment is the PNG
// comment in UTF-8 (empty: none). Progress hears the conversions and the encoders. Raises
// what the encoders and the stream raise; EInvalidGraphicOperation for a value that is no
// type.
void WriteCapture(const TBitmap& capture, TSaveFileType type, const TSettings& settings,
                  const std::string& comment, TStream& stream, const TProgressEvent& progress = {});

}  // namespace glimmo
