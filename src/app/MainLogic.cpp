/*
 * Computes placement and layout from plain values, without touching any widget. It fits stored
 * frame bounds into a screen's work area and maps window states in both directions. It also picks
 * a reusable image window from tags in child order, numbers the window-menu captions, and splits
 * an area into gap-free tiles or cascade steps.
 */
#include "app/MainLogic.h"

#include <algorithm>
#include <cstdint>
#include <utility>

namespace glimmo {

namespace {

// One side: at least 1 and at most the area's extent long, starting inside the area.
std::pair<int, int> fitSpan(int64_t start, int64_t length, int areaStart, int areaLength) {
    // int64_t keeps start plus length from overflowing int. The length is clamped to between 1 and
    // the area's extent, and the start so the span ends inside the area. Example: area 0+1920 with
    // start 1500 and length 800 gives last 1120, so the result is 1120 and 800. With length 2500
    // it gives 0 and 1920. An empty area yields length 1 at areaStart.
    const int64_t fitted = std::clamp<int64_t>(length, 1, std::max(areaLength, 1));
    const int64_t last =
        static_cast<int64_t>(areaStart) + std::max<int64_t>(areaLength - fitted, 0);
    return {static_cast<int>(std::clamp<int64_t>(start, areaStart, last)),
            static_cast<int>(fitted)};
}

}  // namespace

TPlacement PlacementFromSettings(const TSettings& settings, const QRect& workArea) {
    TPlacement placement;
    // Any side stored as -1 counts as nothing stored; the placement is returned as constructed,
    // without bounds, so restorePlacement leaves the frame where the constructor put it.
    for (const int32_t value : {settings.Left, settings.Top, settings.Width, settings.Height})
        if (value == -1) return placement;
    // A maximized frame keeps its normal bounds too, for when it is restored.
    const auto [left, width] =
        fitSpan(settings.Left, settings.Width, workArea.left(), workArea.width());
    const auto [top, height] =
        fitSpan(settings.Top, settings.Height, workArea.top(), workArea.height());
    placement.bounds = QRect(left, top, width, height);
    // Only minimized and maximized are carried over; every other stored value, including full
    // screen, restores a normal frame.
    switch (settings.WindowState) {
        case wsMinimized:
            placement.state = Qt::WindowMinimized;
            break;
        case wsMaximized:
            placement.state = Qt::WindowMaximized;
            break;
        default:
            placement.state = Qt::WindowNoState;
            break;
    }
    return placement;
}

TWindowState WindowStateOf(Qt::WindowStates states) {
    // Minimized is tested first, so a frame that is both minimized and maximized is stored as
    // minimized.
    if (states & Qt::WindowMinimized) return wsMinimized;
    if (states & Qt::WindowMaximized) return wsMaximized;
    return wsNormal;
}

int FindReusableWindow(const QList<int>& tagsInChildOrder) {
    // Scanning from the back picks the last window in child order whose tag is 0, i.e. the least
    // recently activated one. The result is -1 when no tag is 0 or the list is empty.
    for (qsizetype i = tagsInChildOrder.size() - 1; i >= 0; --i)
        if (tagsInChildOrder[i] == 0) return static_cast<int>(i);
    return -1;
}

QStringList WindowMenuCaptions(const QStringList& captionsInChildOrder) {
    QStringList items;
    for (qsizetype i = 0; i < captionsInChildOrder.size(); ++i) {
        QString caption = captionsInChildOrder[i];
        // Numbering starts at 1. Doubling '&' makes it show literally instead of marking a
        // mnemonic, e.g. "a&b" at index 0 becomes "1:a&&b".
        items << QString::number(i + 1) + ':' + caption.replace('&', QStringLiteral("&&"));
    }
    return items;
}

QList<QRect> TileRects(const QRect& area, int count, Qt::Orientation direction) {
    QList<QRect> rects;
    if (count <= 0) return rects;
    const int total = direction == Qt::Vertical ? area.height() : area.width();
    for (int i = 0; i < count; ++i) {
        // Spreading the remainder keeps the tiles gap-free whatever the count.
        const int start = total * i / count;
        const int extent = total * (i + 1) / count - start;
        rects << (direction == Qt::Vertical
                      ? QRect(area.left(), area.top() + start, area.width(), extent)
                      : QRect(area.left() + start, area.top(), extent, area.height()));
    }
    return rects;
}

QList<QRect> CascadeRects(const QRect& area, int count, int step) {
    QList<QRect> rects;
    if (count <= 0) return rects;
    // Every window shrinks by the full shift of the last step, but never below half the area.
    const int shift = step * (count - 1);
    const QSize size(std::max(area.width() - shift, area.width() / 2),
                     std::max(area.height() - shift, area.height() / 2));
    for (int i = 0; i < count; ++i) {
        // Past the area's edge the steps start again from its corner.
        const int offsetX = step * i % std::max(1, area.width() - size.width() + 1);
        const int offsetY = step * i % std::max(1, area.height() - size.height() + 1);
        rects << QRect(area.topLeft() + QPoint(offsetX, offsetY), size);
    }
    return rects;
}

}  // namespace glimmo
