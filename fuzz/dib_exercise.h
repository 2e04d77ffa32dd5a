// What the DIB fuzz targets do with a picture they managed to read: the input's last byte
// chooses conversions through the pixel-format graph, so one target covers every path.
#pragma once

#include <cstddef>
#include <cstdint>

#include "dib/GmDIB.h"
#include "toolkit/Exceptions.h"
#include "toolkit/Streams.h"

namespace glimmo {

inline void ExerciseDIB(TGmDIB& dib, const uint8_t* data, size_t size) {
    // Large pictures are legal but only slow the search down.
    if (static_cast<int64_t>(dib.Width()) * dib.Height() > (1 << 20)) return;
    const uint8_t options = size ? data[size - 1] : 0;
    dib.ReductionMode = (options & 0x80) ? rmHigh : rmLow;
    const int first = options & 7, second = (options >> 3) & 7;
    for (int format : {first, second}) {
        try {
            dib.SetPixelFormat(format);
        } catch (const Exception&) {
            // Compression may not pay; the picture stays as it was.
        }
    }
    TMemoryStream out;
    dib.SaveToStream(out);
    TGmDIB again;
    out.SetPosition(0);
    again.LoadFromStream(out);
}

}  // namespace glimmo
