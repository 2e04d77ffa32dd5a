// How one item of the colour lookup combo box looks: a framed swatch and the name, or the
// colour filling the item. System colours show their current values.
#pragma once

#include <QColor>
#include <QRect>
#include <QString>

#include "toolkit/Colors.h"

class QPainter;

namespace glimmo {

struct TColorItemLook {
    TColor color;
    QString text;
    bool showName;
    QColor textColor;
};

// Draws over a background the caller has already filled (normal or selected). A clNone
// swatch is white with a red diagonal, the usual mark for "no colour".
void DrawColorItem(QPainter& painter, const QRect& rect, const TColorItemLook& look);

// The swatch's frame within an item rectangle: 2 pixels in, 24 wide.
QRect SwatchRect(const QRect& item);

QColor QColorOf(TColor color);

}  // namespace glimmo
