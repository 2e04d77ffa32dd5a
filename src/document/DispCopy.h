// The conversion step of the clipboard copy: a capture becomes a DIB of the copy's depth.
// Tests put a failing step in its place to see what a failed conversion leaves behind.
#pragma once

#include <functional>
#include <memory>

#include "toolkit/Bitmap.h"

namespace glimmo {

class TGmDIB;

// 1: dithered black and white, 4: 16 colours, 8: 256 colours, 24: full colour; any other
// depth keeps the capture's own (16 and 32 bits become 24). No resolution is set. The
// reduction follows Settings.ReduceQuality.
std::unique_ptr<TGmDIB> ConvertForClipboard(const TBitmap& capture, int depth);

using TClipboardConversion = std::function<std::unique_ptr<TGmDIB>(const TBitmap&, int)>;
// An empty function restores ConvertForClipboard.
void SetClipboardConversion(TClipboardConversion conversion);

}  // namespace glimmo
