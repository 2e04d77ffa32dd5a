/*
 * Draws frames on a bitmap by inverting pixels, so drawing a frame a second time restores the
 * picture. Window frames are two nested dotted outlines, and drag bands are one solid outline
 * between two corners given in any order.
 */
#include "capture/FullScreenDraw.h"

#include <algorithm>

namespace glimmo {
namespace {

void InvertPixel(TBitmap& bitmap, int x, int y, bool dotted) {
    if (x < 0 || y < 0 || x >= bitmap.Width() || y >= bitmap.Height()) return;
    // The dot pattern is fixed to the screen, so overlapping frames stay reversible.
    if (dotted && (x + y) % 2 != 0) return;
    uint8_t* row = bitmap.ScanLine(y);
    const int bytes = StorageBits(bitmap.PixelFormat()) / 8;
    // In 32-bit pixels only the first three bytes are inverted, and the fourth keeps its value.
    const int used = bitmap.PixelFormat() == pf32bit ? 3 : bytes;
    for (int i = 0; i < used; ++i) row[x * bytes + i] = static_cast<uint8_t>(~row[x * bytes + i]);
}

}  // namespace

void InvertOutline(TBitmap& bitmap, const TRect& rect, bool dotted) {
    if (rect.Width() <= 0 || rect.Height() <= 0) return;
    // Right and Bottom are exclusive, so {0,0,5,1} gives bottom 0, the same as Top. The checks
    // below, and the side loop running from Top + 1 to just before bottom, keep any pixel from
    // being inverted twice, which would undo it.
    const int right = rect.Right - 1, bottom = rect.Bottom - 1;
    // Loops run over the visible part only: a window may reach far past the screen.
    for (int x = std::max(rect.Left, 0); x <= std::min(right, bitmap.Width() - 1); ++x) {
        InvertPixel(bitmap, x, rect.Top, dotted);
        if (bottom != rect.Top) InvertPixel(bitmap, x, bottom, dotted);
    }
    for (int y = std::max(rect.Top + 1, 0); y < std::min(bottom, bitmap.Height()); ++y) {
        InvertPixel(bitmap, rect.Left, y, dotted);
        if (right != rect.Left) InvertPixel(bitmap, right, y, dotted);
    }
}

void DrawWindowFrame(TBitmap& bitmap, TPoint a, TPoint b) {
    InvertOutline(bitmap, {a.X, a.Y, b.X, b.Y}, true);
    InvertOutline(bitmap, {a.X + 1, a.Y + 1, b.X - 1, b.Y - 1}, true);
}

TRect Spanned(TPoint a, TPoint b) {
    return {std::min(a.X, b.X), std::min(a.Y, b.Y), std::max(a.X, b.X), std::max(a.Y, b.Y)};
}

void DrawBand(TBitmap& bitmap, TPoint a, TPoint b) {
    InvertOutline(bitmap, Spanned(a, b), false);
}

}  // namespace glimmo
