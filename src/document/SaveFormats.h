// The seven file types of the save dialog and how each one writes a capture to a stream:
// Windows bitmaps at 1, 4, 8 and 24 bits through TGmDIB, JPEG through libjpeg, PNG with an
// 8-bit palette or 24 bits through TGmDIB and TGmPNG. No user interface in here.
#pragma once

#include <QString>
#include <cstdint>
#include <optional>
#include <string>

#include "dib/GmDIBTypes.h"
#include "document/SaveFileTypes.h"
#include "settings/Data.h"
#include "toolkit/Bitmap.h"
#include "toolkit/Streams.h"

namespace glimmo {

// The dialog's filter list: "description|pattern|..." in filter-index order.
extern const QString SaveDialogFilter;
// The extension a chosen name without one receives: ".bmp", ".jpg" or ".png".
QString SaveExtension(int filterIndex);
bool IsPngFileType(int filterIndex);

// Dots per inch as pixels per metre, truncated: 72 gives 2834, 96 gives 3779.
int32_t DpiToPelsPerMeter(int32_t dpi);
// The PNG object's deflate level for a Compress setting: 0, -1 (default), 1, 9; -1 else.
int32_t PngCompressionLevel(int32_t compress);

// The reduction that conversions to 16 and 256 colours use under these settings.
TGmDIBReductionMode ReductionModeFor(const TSettings& settings);
// The PNG object's filter mode: unfiltered rows, or the smaller file's filtering.
uint8_t PngFilterMode(const TSettings& settings);
// The DIB format of a Windows bitmap of Bits bits per pixel (1, 4, 8 or 24): the bitmap
// files and the clipboard copies of those depths; none for other depths.
std::optional<TGmDIBPixelFormat> BitmapFormatForDepth(int bits);

// Writes Capture as file type FilterIndex with the options of Settings. Comment is the PNG
// comment in UTF-8 (empty: none). Progress hears the conversions and the encoders. Raises
// what the encoders and the stream raise; EInvalidGraphicOperation for an index outside
// 1..7.
void WriteCapture(const TBitmap& capture, int filterIndex, const TSettings& settings,
                  const std::string& comment, TStream& stream, const TProgressEvent& progress = {});

}  // namespace glimmo
