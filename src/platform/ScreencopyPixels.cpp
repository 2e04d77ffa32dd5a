/*
 * Draws a copied output frame into the desktop bitmap by nearest-neighbour sampling: each target
 * pixel inside both the output's desktop rectangle and the requested area is mapped back to one
 * frame pixel and copied as BGRX. An untransformed frame works out the source column of each
 * target column once and copies row by row, in one block when those columns are consecutive and
 * the layout is already BGRX. A turned or mirrored frame is looked up pixel by pixel through
 * FramePixelShownAt. A bottom-up frame has its row flipped after that mapping.
 */
#include "platform/ScreencopyPixels.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace glimmo {
namespace {

// wl_shm format codes: the two classic ones are 0 and 1, the rest are DRM fourcc codes.
constexpr uint32_t ShmArgb8888 = 0;
constexpr uint32_t ShmXrgb8888 = 1;
// Puts the first character in the lowest byte, the order in which DRM fourcc codes are built.
constexpr uint32_t FourCC(char a, char b, char c, char d) {
    return static_cast<uint32_t>(a) | static_cast<uint32_t>(b) << 8 |
           static_cast<uint32_t>(c) << 16 | static_cast<uint32_t>(d) << 24;
}
constexpr uint32_t ShmAbgr8888 = FourCC('A', 'B', '2', '4');
constexpr uint32_t ShmXbgr8888 = FourCC('X', 'B', '2', '4');

// The source column of every target column: the identity at equal widths.
std::vector<int> SourceColumns(int fromDesktopX, int count, const TRect& outputRect,
                               int frameWidth) {
    std::vector<int> columns(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i)
        columns[static_cast<size_t>(i)] = static_cast<int>(
            int64_t{fromDesktopX + i - outputRect.Left} * frameWidth / outputRect.Width());
    return columns;
}

void CopyPixel(const uint8_t* pixel, TFrameLayout layout, uint8_t* target) {
    if (layout == TFrameLayout::Bgrx) {
        std::memcpy(target, pixel, 4);
        return;
    }
    // Rgbx memory order R, G, B, X becomes B, G, R, X by swapping bytes 0 and 2; the fourth byte
    // is carried over as it is.
    target[0] = pixel[2];
    target[1] = pixel[1];
    target[2] = pixel[0];
    target[3] = pixel[3];
}

void CopyRow(const uint8_t* source, const std::vector<int>& columns, bool contiguous,
             TFrameLayout layout, uint8_t* target) {
    if (contiguous && layout == TFrameLayout::Bgrx) {
        // Consecutive columns starting at columns.front() make the target row one unbroken run of
        // the source row.
        std::memcpy(target, source + size_t(columns.front()) * 4, columns.size() * 4);
        return;
    }
    for (int column : columns) {
        CopyPixel(source + size_t(column) * 4, layout, target);
        target += 4;
    }
}

// A turned or mirrored output: every pixel looked up on its own.
void ComposeTransformed(const TFrame& frame, const TRect& outputRect, const TRect& part,
                        const TRect& area, TBitmap& target) {
    // Odd transforms (90 and 270, mirrored or not) swap the width and height that the output
    // shows.
    const bool sideways = frame.Transform % 2 == 1;
    const int shownWidth = sideways ? frame.Height : frame.Width;
    const int shownHeight = sideways ? frame.Width : frame.Height;
    for (int y = part.Top; y < part.Bottom; ++y) {
        const int v =
            static_cast<int>(int64_t{y - outputRect.Top} * shownHeight / outputRect.Height());
        uint8_t* row = target.ScanLine(y - area.Top);
        for (int x = part.Left; x < part.Right; ++x) {
            const int u =
                static_cast<int>(int64_t{x - outputRect.Left} * shownWidth / outputRect.Width());
            TPoint source = FramePixelShownAt(frame.Transform, u, v, shownWidth, shownHeight);
            // The flip is applied after the transform mapping, to the frame's own row.
            if (frame.YInvert) source.Y = frame.Height - 1 - source.Y;
            CopyPixel(frame.Data + size_t(source.Y) * size_t(frame.Stride) + size_t(source.X) * 4,
                      frame.Layout, row + size_t(x - area.Left) * 4);
        }
    }
}

}  // namespace

TPoint FramePixelShownAt(int transform, int u, int v, int width, int height) {
    // Maps a shown position back to the frame: with transform 1 (90) and a shown width of 4, the
    // shown pixel (u 0, v 2) comes from frame pixel (2, 3).
    switch (transform) {
        case 1:  // 90
            return {v, width - 1 - u};
        case 2:  // 180
            return {width - 1 - u, height - 1 - v};
        case 3:  // 270
            return {height - 1 - v, u};
        case 4:  // mirrored
            return {width - 1 - u, v};
        case 5:  // mirrored, 90
            return {v, u};
        case 6:  // mirrored, 180
            return {u, height - 1 - v};
        case 7:  // mirrored, 270
            return {height - 1 - v, width - 1 - u};
        default:
            return {u, v};
    }
}

// wl_shm's 32-bit formats are little-endian words, so ARGB8888 lies in memory as B, G, R, A and
// ABGR8888 as R, G, B, A.
TFrameLayout FrameLayoutOf(uint32_t shmFormat) {
    switch (shmFormat) {
        case ShmArgb8888:
        case ShmXrgb8888:
            return TFrameLayout::Bgrx;
        case ShmAbgr8888:
        case ShmXbgr8888:
            return TFrameLayout::Rgbx;
        default:
            return TFrameLayout::Unsupported;
    }
}

void ComposeFrame(const TFrame& frame, const TRect& outputRect, const TRect& area,
                  TBitmap& target) {
    // An unknown format or an empty frame or output draws nothing and leaves Target as it was;
    // these checks also keep the divisions below from dividing by zero.
    if (frame.Layout == TFrameLayout::Unsupported || frame.Width <= 0 || frame.Height <= 0 ||
        outputRect.Width() <= 0 || outputRect.Height() <= 0)
        return;
    const int left = std::max(outputRect.Left, area.Left);
    const int right = std::min(outputRect.Right, area.Right);
    const int top = std::max(outputRect.Top, area.Top);
    const int bottom = std::min(outputRect.Bottom, area.Bottom);
    if (left >= right || top >= bottom) return;
    if (frame.Transform != 0)
        return ComposeTransformed(frame, outputRect, {left, top, right, bottom}, area, target);
    const std::vector<int> columns = SourceColumns(left, right - left, outputRect, frame.Width);
    // The columns never decrease and each step has the same rounding, so a span of exactly count
    // minus one means every step is one; an enlargement repeats columns and a reduction skips
    // them.
    const bool contiguous = columns.back() - columns.front() == right - left - 1;
    for (int y = top; y < bottom; ++y) {
        int row =
            static_cast<int>(int64_t{y - outputRect.Top} * frame.Height / outputRect.Height());
        if (frame.YInvert) row = frame.Height - 1 - row;
        const uint8_t* source = frame.Data + size_t(row) * size_t(frame.Stride);
        CopyRow(source, columns, contiguous, frame.Layout,
                target.ScanLine(y - area.Top) + size_t(left - area.Left) * 4);
    }
}

}  // namespace glimmo
