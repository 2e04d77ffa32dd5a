/*
 * Paints one colour-list item with QPainter: either the whole rectangle filled with the colour, or
 * a framed swatch at the left with the name to its right. The painter's state is saved on entry
 * and restored on both return paths, so pen and brush changes do not reach the caller.
 */
#include "controls/CLCBoxDraw.h"

#include <QPainter>

namespace glimmo {

QColor QColorOf(TColor color) {
    const TColor rgb = ColorToRGB(color);
    return QColor(GetRValue(rgb), GetGValue(rgb), GetBValue(rgb));
}

// For an item at (0,0) that is 20 high, the swatch runs from (2,2) to (25,17), which is 24 pixels
// wide and 2 pixels in at the top and bottom.
QRect SwatchRect(const QRect& item) {
    return QRect(QPoint(item.left() + 2, item.top() + 2),
                 QPoint(item.left() + 25, item.bottom() - 2));
}

void DrawColorItem(QPainter& painter, const QRect& rect, const TColorItemLook& look) {
    painter.save();
    if (!look.showName) {
        painter.fillRect(rect, QColorOf(look.color));
        painter.restore();
        return;
    }
    const QRect swatch = SwatchRect(rect);
    // The fill stays one pixel inside the frame, so the black outline drawn afterwards sits around
    // it rather than on it.
    const QRect inside = swatch.adjusted(1, 1, -1, -1);
    painter.fillRect(inside, look.color == clNone ? QColor(Qt::white) : QColorOf(look.color));
    if (look.color == clNone) {
        painter.setPen(QColor(Qt::red));
        painter.drawLine(inside.bottomLeft(), inside.topRight());
    }
    painter.setPen(QColor(Qt::black));
    painter.setBrush(Qt::NoBrush);
    // Shrinking by one pixel puts the one-pixel outline exactly on the swatch's edge, because
    // drawRect strokes one pixel past the right and bottom of the rectangle.
    painter.drawRect(swatch.adjusted(0, 0, -1, -1));
    painter.setPen(look.textColor);
    // The text starts 30 pixels in, past the swatch, which ends at 25.
    const QRect textRect(QPoint(rect.left() + 30, rect.top() + 1), rect.bottomRight());
    painter.drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, look.text);
    painter.restore();
}

}  // namespace glimmo
