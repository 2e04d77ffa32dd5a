// Transfer between a DIB's storage and the toolkit's TBitmap, in both directions, and a
// 32-bit TBitmap written straight into a 24-bit bitmap file.
#pragma once

#include <cstdint>

#include "dib/GmInternalDIB.h"
#include "toolkit/Bitmap.h"
#include "toolkit/Streams.h"

namespace glimmo {

// Fills Storage with a bottom-up copy of Bitmap: 1, 4, 8 bits with its palette as the
// colour table, every other format as 24 bits. Storage is left as it was on failure.
void TakeBitmap(TGmInternalDIB& storage, const TBitmap& bitmap);

// Makes Bitmap a copy of the picture (RLE decoded) at 1, 4, 8 or 24 bits, with Palette.
void GiveBitmap(const TDIBRecord& record, const HPALETTE& palette, TBitmap& bitmap);

// Writes a pf32bit Bitmap as a 24-bit bitmap file at PelsPerMeter, one row at a time: the
// bytes a 24-bit TGmDIB of it writes, without the DIB's 24-bit copy of the picture. Refuses
// the sizes the DIB refuses, with its errors, before a byte is written.
void SaveTrueColorBitmapFile(const TBitmap& bitmap, int32_t pelsPerMeter, TStream& stream);

}  // namespace glimmo
