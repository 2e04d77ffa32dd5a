#include "document/DispImage.h"

#include <QEvent>
#include <QPainter>
#include <QScrollBar>
#include <QWheelEvent>
#include <QtMath>

namespace glimmo {

TImage::TImage(QWidget* parent) : QWidget(parent) {
    // The scroll box's colour shows wherever the picture does not cover.
    setAttribute(Qt::WA_NoSystemBackground);
}

void TImage::SetPicture(TBitmap picture) {
    if (!picture.Empty() && picture.PixelFormat() != pf32bit) picture.SetPixelFormat(pf32bit);
    picture_ = std::move(picture);
    update();
}

void TImage::SetExtent(int width, int height) {
    const qreal ratio = devicePixelRatioF();
    resize(qCeil(width / ratio), qCeil(height / ratio));
}

void TImage::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // The view reaches one pixel past the picture each way; with no system background, that
    // strip is this widget's to paint in the scroll box's colour.
    const QColor background =
        (parentWidget() ? parentWidget() : this)->palette().color(QPalette::Window);
    // One picture pixel to one screen pixel, also on a scaled desktop.
    const qreal ratio = devicePixelRatioF();
    const qreal pictureWidth = picture_.Empty() ? 0 : picture_.Width() / ratio;
    const qreal pictureHeight = picture_.Empty() ? 0 : picture_.Height() / ratio;
    painter.fillRect(QRectF(pictureWidth, 0, width() - pictureWidth, height()), background);
    painter.fillRect(QRectF(0, pictureHeight, pictureWidth, height() - pictureHeight), background);
    if (picture_.Empty()) return;
    // The bitmap's rows already have the layout of Format_RGB32: draw them in place.
    QImage view(picture_.Bits(), picture_.Width(), picture_.Height(), picture_.BytesPerLine(),
                QImage::Format_RGB32);
    view.setDevicePixelRatio(ratio);
    painter.drawImage(QPointF(0, 0), view);
}

TScrollBox::TScrollBox(QWidget* parent) : QScrollArea(parent) {
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(false);
    viewport()->setAutoFillBackground(true);
    for (QObject* source :
         {static_cast<QObject*>(viewport()), static_cast<QObject*>(horizontalScrollBar()),
          static_cast<QObject*>(verticalScrollBar())})
        source->installEventFilter(this);
    SetColor(clWhite);
}

void TScrollBox::SetColor(TColor color) {
    color_ = color;
    const TColor rgb = ColorToRGB(color);
    QPalette background = viewport()->palette();
    background.setColor(QPalette::Window, QColor(GetRValue(rgb), GetGValue(rgb), GetBValue(rgb)));
    viewport()->setPalette(background);
}

bool TScrollBox::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Wheel && onWheel) {
        onWheel(*static_cast<QWheelEvent*>(event));
        return true;
    }
    return QScrollArea::eventFilter(watched, event);
}

}  // namespace glimmo
