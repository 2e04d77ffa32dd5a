// A capture written to a file of the user's: whole or not at all, an existing file of
// that name untouched until the new one is complete.
#pragma once

#include <QString>
#include <string>

#include "settings/Data.h"
#include "settings/SaveFileTypes.h"
#include "toolkit/Bitmap.h"
#include "toolkit/Graphic.h"

namespace glimmo {

// Writes Capture as file type Type to FileName through a temporary file that replaces the
// target only when complete. Raises the file stream's error, which names the file, or
// Exception "Cannot save "<name>". <reason>" for any other failure.
void WriteCaptureFile(const TBitmap& capture, const QString& fileName, TSaveFileType type,
                      const TSettings& settings, const std::string& comment,
                      const TProgressEvent& progress = {});

}  // namespace glimmo
