// The rows of a true-colour picture as the colour reductions read them: blue, green, red
// bytes, bottom-up like a DIB's. A 24-bit record lends its own rows; a 32-bit bitmap's are
// packed one at a time, so that reducing a capture never holds a 24-bit copy of it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "dib/GmDIBRecord.h"

namespace glimmo {

class TBitmap;

class TTrueColorRows {
  public:
    // The record's own rows, whatever its bit count: the routines check the header.
    // Implicit: a 24-bit record is the usual true-colour source.
    TTrueColorRows(const TDIBRecord& record);
    // A pf32bit bitmap, read as the bottom-up 24-bit DIB of it that TakeBitmap would make
    // (default resolution, no colour table); refuses the sizes that DIB refuses.
    explicit TTrueColorRows(const TBitmap& bitmap);
    // It may point into itself.
    TTrueColorRows(const TTrueColorRows&) = delete;
    TTrueColorRows& operator=(const TTrueColorRows&) = delete;

    const TBitmapInfoHeader& Header() const { return info_->Header; }
    int32_t Width() const { return info_->Width(); }
    int32_t Height() const { return info_->Height(); }
    // Row Y of the pixels, bottom-up. A packed row lasts until the next call: read one
    // row at a time.
    const uint8_t* Row(int32_t y) const;
    // A new zeroed record of this picture's header and colour table at BitCount bits.
    TDIBRecord NewResult(int bitCount) const { return NewResultRecord(*info_, bitCount); }

  private:
    const TDIBRecord* info_;  // header and colour table; the pixels too unless a bitmap
    const TBitmap* bitmap_ = nullptr;
    TDIBRecord bitmapInfo_;
    mutable std::vector<uint8_t> row_;
};

// Raises the DIB's errors for a picture size that no DIB takes.
void RequireDIBSize(int width, int height);

// Writes row Y (top-down) of a bitmap of 16 bits or more as a 24-bit row of Stride
// bytes, padding included.
void PackTrueColorRow(const TBitmap& bitmap, int y, uint8_t* out, size_t stride);

}  // namespace glimmo
