// What the DIB fuzz targets do with a picture they managed to read: hand it to a toolkit
// bitmap and draw it (RLE pictures are decoded there), convert it through the pixel-format
// graph as the input's last byte chooses, and write and read it back as a file and as a
// clipboard block. One target thus covers every path that untrusted pixels take.
#pragma once

#include <cstddef>
#include <cstdint>

#include "dib/GmDIB.h"
#include "toolkit/Exceptions.h"
#include "toolkit/Streams.h"

namespace glimmo {

// Set by the replay program: saved inputs are run whatever the size of their picture.
inline bool& ExerciseAnySize() {
    static bool anySize = false;
    return anySize;
}

inline void ExerciseDIB(TGmDIB& dib, const uint8_t* data, size_t size) {
    // Large pictures are legal but only slow the search down.
    if (!ExerciseAnySize() && static_cast<int64_t>(dib.Width()) * dib.Height() > (1 << 16)) return;
    const uint8_t options = size ? data[size - 1] : 0;
    try {
        TBitmap bitmap;
        bitmap.Assign(&dib);
        TBitmap canvas(13, 7, (options & 0x40) ? pf8bit : pf24bit);
        dib.HalfToneMode = static_cast<TGmDIBHalfToneMode>((options >> 4) % 3);
        dib.Draw(canvas, TRect{-2, 1, 11, 9});
        dib.HalfToneMode = htmNone;
    } catch (const Exception&) {
        // A bad RLE stream is refused where it is decoded.
    }
    dib.ReductionMode = (options & 0x80) ? rmHigh : rmLow;
    for (int format : {options & 7, (options >> 3) & 7}) {
        try {
            dib.SetPixelFormat(format);
        } catch (const Exception&) {
            // Compression may not pay, or the stream is bad; the picture stays as it was.
        }
    }
    TMemoryStream out;
    dib.SaveToStream(out);
    TGmDIB again;
    out.SetPosition(0);
    again.LoadFromStream(out);
    unsigned format = 0;
    HGLOBAL block;
    HPALETTE palette;
    again.SaveToClipboardFormat(format, block, palette);
    dib.LoadFromClipboardFormat(format, block, palette);
}

}  // namespace glimmo
