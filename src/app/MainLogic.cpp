#include "app/MainLogic.h"

#include <algorithm>

namespace glimmo {

TPlacement PlacementFromSettings(const TSettings& settings) {
    TPlacement placement;
    for (const int32_t value : {settings.Left, settings.Top, settings.Width, settings.Height})
        if (value == -1) return placement;
    // A maximized frame keeps its normal bounds too, for when it is restored.
    placement.bounds = QRect(settings.Left, settings.Top, settings.Width, settings.Height);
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
    if (states & Qt::WindowMinimized) return wsMinimized;
    if (states & Qt::WindowMaximized) return wsMaximized;
    return wsNormal;
}

int FindReusableWindow(const QList<int>& tagsInChildOrder) {
    for (qsizetype i = tagsInChildOrder.size() - 1; i >= 0; --i)
        if (tagsInChildOrder[i] == 0) return static_cast<int>(i);
    return -1;
}

QStringList WindowMenuCaptions(const QStringList& captionsInChildOrder) {
    QStringList items;
    for (qsizetype i = 0; i < captionsInChildOrder.size(); ++i) {
        QString caption = captionsInChildOrder[i];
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
