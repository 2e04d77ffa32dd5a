#include "platform/ScreencopyPixels.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace glimmo {
namespace {

// wl_shm format codes: the two classic ones are 0 and 1, the rest are DRM fourcc codes.
constexpr uint32_t ShmArgb8888 = 0;
constexpr uint32_t ShmXrgb8888 = 1;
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

void CopyRow(const uint8_t* source, const std::vector<int>& columns, bool contiguous,
             TFrameLayout layout, uint8_t* target) {
    if (contiguous && layout == TFrameLayout::Bgrx) {
        std::memcpy(target, source + size_t(columns.front()) * 4, columns.size() * 4);
        return;
    }
    for (int column : columns) {
        const uint8_t* pixel = source + size_t(column) * 4;
        if (layout == TFrameLayout::Bgrx) {
            std::memcpy(target, pixel, 4);
        } else {
            target[0] = pixel[2];
            target[1] = pixel[1];
            target[2] = pixel[0];
            target[3] = pixel[3];
        }
        target += 4;
    }
}

}  // namespace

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
    if (frame.Layout == TFrameLayout::Unsupported || frame.Width <= 0 || frame.Height <= 0 ||
        outputRect.Width() <= 0 || outputRect.Height() <= 0)
        return;
    const int left = std::max(outputRect.Left, area.Left);
    const int right = std::min(outputRect.Right, area.Right);
    const int top = std::max(outputRect.Top, area.Top);
    const int bottom = std::min(outputRect.Bottom, area.Bottom);
    if (left >= right || top >= bottom) return;
    const std::vector<int> columns = SourceColumns(left, right - left, outputRect, frame.Width);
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
