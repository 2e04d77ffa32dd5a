// Transfer between a DIB's storage and the toolkit's TBitmap, in both directions.
#pragma once

#include "dib/GmInternalDIB.h"
#include "toolkit/Bitmap.h"

namespace glimmo {

// Fills Storage with a bottom-up copy of Bitmap: 1, 4, 8 bits with its palette as the
// colour table, every other format as 24 bits. Storage is left as it was on failure.
void TakeBitmap(TGmInternalDIB& storage, const TBitmap& bitmap);

// Makes Bitmap a copy of the picture (RLE decoded) at 1, 4, 8 or 24 bits, with Palette.
void GiveBitmap(const TDIBRecord& record, const HPALETTE& palette, TBitmap& bitmap);

}  // namespace glimmo
