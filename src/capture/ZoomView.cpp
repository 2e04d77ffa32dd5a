/*
 * Builds the magnifier's picture in a 32-bit work bitmap. ForView rounds the view up to whole
 * cells and finds the centre cell. ComposeZoom fills one Scale by Scale cell for each source pixel
 * around the point, then may overlay the grid and the frame around the centre cell. The two text
 * helpers format the point's position and the colour under it for the panels.
 */
#include "capture/ZoomView.h"

#include <cstdio>

namespace glimmo {
namespace {

// Packs a colour into the 0x00RRGGBB word that the 32-bit rows hold, with red in bits 16 to 23.
uint32_t Bgrx(TColor color) {
    return (GetRValue(color) << 16) | (GetGValue(color) << 8) | GetBValue(color);
}

uint32_t* Row(TBitmap& work, int y) {
    return reinterpret_cast<uint32_t*>(work.ScanLine(y));
}

// Writes without bounds checks, so a cell must lie inside the bitmap. ComposeZoom ensures this by
// sizing the work bitmap to exactly Cols*Scale by Rows*Scale.
void FillCell(TBitmap& work, int left, int top, int scale, uint32_t value) {
    for (int y = top; y < top + scale; ++y) {
        uint32_t* row = Row(work, y);
        for (int x = left; x < left + scale; ++x) row[x] = value;
    }
}

void DrawGrid(TBitmap& work, int scale) {
    const uint32_t silver = Bgrx(ZoomGridColor);
    for (int y = 0; y < work.Height(); ++y) {
        uint32_t* row = Row(work, y);
        // The last line of each cell row is silver across its whole width; every other line is
        // silver only in each cell's last column, for example x 7, 15, 23 at scale 8.
        if (y % scale == scale - 1) {
            for (int x = 0; x < work.Width(); ++x) row[x] = silver;
        } else {
            for (int x = scale - 1; x < work.Width(); x += scale) row[x] = silver;
        }
    }
}

void DrawFrame(TBitmap& work, const TRect& frame) {
    const uint32_t red = Bgrx(ZoomFrameColor);
    // Right and Bottom are exclusive, so the last pixel drawn is one less; set drops any pixel
    // outside the bitmap.
    const int right = frame.Right - 1, bottom = frame.Bottom - 1;
    auto set = [&](int x, int y) {
        if (x >= 0 && y >= 0 && x < work.Width() && y < work.Height()) Row(work, y)[x] = red;
    };
    for (int x = frame.Left; x <= right; ++x) {
        set(x, frame.Top);
        set(x, bottom);
    }
    for (int y = frame.Top; y <= bottom; ++y) {
        set(frame.Left, y);
        set(right, y);
    }
}

}  // namespace

TZoomGeometry TZoomGeometry::ForView(int width, int height, int scale) {
    TZoomGeometry g;
    g.Scale = scale;
    g.WorkWidth = (width + scale - 1) / scale * scale;
    g.WorkHeight = (height + scale - 1) / scale * scale;
    g.Cols = g.WorkWidth / scale;
    g.Rows = g.WorkHeight / scale;
    g.HalfCols = g.Cols / 2;
    g.HalfRows = g.Rows / 2;
    return g;
}

TRect TZoomGeometry::CenterFrame() const {
    // The frame lies on the grid lines around the centre cell. With 12 half columns at scale 8,
    // the frame spans x 95 to 103 and the cell spans 96 to 102, with grid lines at 95 and 103.
    return {HalfCols * Scale - 1, HalfRows * Scale - 1, HalfCols * Scale + Scale,
            HalfRows * Scale + Scale};
}

void ComposeZoom(const TBitmap& frozenScreen, TPoint point, const TZoomGeometry& geometry,
                 bool showGrid, TBitmap& work) {
    // A work bitmap of the wrong size or format is replaced, so callers may pass any bitmap.
    if (work.Width() != geometry.WorkWidth || work.Height() != geometry.WorkHeight ||
        work.PixelFormat() != pf32bit)
        work = TBitmap(geometry.WorkWidth, geometry.WorkHeight, pf32bit);
    // Shifts the source so that the point lands in cell HalfCols, HalfRows, the centre cell.
    const int srcLeft = point.X - geometry.HalfCols;
    const int srcTop = point.Y - geometry.HalfRows;
    // Pixel() reads black outside the frozen screen, which is what those cells show.
    for (int row = 0; row < geometry.Rows; ++row)
        for (int col = 0; col < geometry.Cols; ++col)
            FillCell(work, col * geometry.Scale, row * geometry.Scale, geometry.Scale,
                     Bgrx(frozenScreen.Pixel(srcLeft + col, srcTop + row)));
    // Without the grid, the centre frame is left out as well.
    if (!showGrid) return;
    DrawGrid(work, geometry.Scale);
    DrawFrame(work, geometry.CenterFrame());
}

std::string ZoomPositionText(TPoint point) {
    return "X:" + std::to_string(point.X) + " Y:" + std::to_string(point.Y);
}

std::string ZoomColorText(const TBitmap& frozenScreen, TPoint point) {
    const TColor color = frozenScreen.Pixel(point.X, point.Y);
    // "RGB : " plus six hex digits and the terminator needs 13 bytes, which fits within 16.
    char text[16];
    std::snprintf(text, sizeof text, "RGB : %02X%02X%02X", GetRValue(color), GetGValue(color),
                  GetBValue(color));
    return text;
}

}  // namespace glimmo
