/*
 * A child widget of the selection overlay that magnifies the frozen screen around a point. The
 * constructor fixes its place and builds the work bitmap once through FormResize. Each ZoomAt
 * composes the enlarged cells into that bitmap, sets the two panel texts and schedules a repaint;
 * paintEvent then draws the caption, the image and the panels. AvoidPointer moves the widget to
 * the other side of its parent when the pointer comes within a margin.
 */
#include "capture/Zoom.h"

#include <QPainter>

namespace glimmo {

TfrmZoom::TfrmZoom(QWidget* overlay, const TBitmap& frozenScreen)
    : QWidget(overlay), frozenScreen_(frozenScreen) {
    setObjectName("frmZoom");
    // The sizes add a 1-pixel border: 198 + 2 = 200 wide and 18 + 202 + 1 = 221 high.
    setGeometry(624, 153, ClientWidth + 2, CaptionHeight + ClientHeight + 1);
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Presses and drags go to the overlay beneath: a region under the magnifier can be taken.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    FormResize();
}

void TfrmZoom::FormResize() {
    // The work size is rounded up to whole cells: 198 by 183 at scale 8 becomes 200 by 184, which
    // is 25 by 23 cells.
    geometry_ = TZoomGeometry::ForView(ClientWidth, ImageHeight, Scale);
    workBitmap_ = TBitmap(geometry_.WorkWidth, geometry_.WorkHeight, pf32bit);
}

void TfrmZoom::ZoomAt(TPoint point) {
    ComposeZoom(frozenScreen_, point, geometry_, ShowGrid, workBitmap_);
    panels_[0] = QString::fromStdString(ZoomPositionText(point));
    panels_[1] = QString::fromStdString(ZoomColorText(frozenScreen_, point));
    update();
}

void TfrmZoom::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), palette().window());
    painter.setPen(palette().dark().color());
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
    const QRect caption(1, 1, ClientWidth, CaptionHeight - 1);
    painter.fillRect(caption, palette().highlight());
    painter.setPen(palette().highlightedText().color());
    painter.drawText(caption.adjusted(4, 0, 0, 0), Qt::AlignVCenter | Qt::AlignLeft, "Zoom");
    // The view is cut to the image's size; the work bitmap is rounded up to whole cells.
    const QImage work(workBitmap_.Bits(), workBitmap_.Width(), workBitmap_.Height(),
                      workBitmap_.BytesPerLine(), QImage::Format_RGB32);
    // The source rectangle cuts the 200 by 184 work bitmap back to the 198 by 183 view.
    painter.drawImage(QPoint(1, CaptionHeight), work, QRect(0, 0, ClientWidth, ImageHeight));
    paintPanels(painter);
}

void TfrmZoom::paintPanels(QPainter& painter) {
    const int top = CaptionHeight + ImageHeight;
    const QRect first(1, top, FirstPanelWidth, StatusHeight);
    // The last panel takes the rest of the bar, as a status bar's last panel does.
    const QRect second(FirstPanelWidth + 3, top, ClientWidth - FirstPanelWidth - 2, StatusHeight);
    painter.setPen(palette().mid().color());
    painter.drawRect(first.adjusted(0, 1, -1, -1));
    painter.drawRect(second.adjusted(0, 1, -1, -1));
    painter.setPen(palette().windowText().color());
    painter.drawText(first, Qt::AlignCenter, panels_[0]);
    painter.drawText(second, Qt::AlignCenter, panels_[1]);
}

QRect ZoomPlaceAvoiding(const QRect& current, const QPoint& pointer, const QRect& screen,
                        int margin) {
    // The rectangle is grown by the margin on every side; a pointer outside it leaves the
    // magnifier where it is.
    if (!current.adjusted(-margin, -margin, margin, margin).contains(pointer)) return current;
    constexpr int Gap = 16;
    // A magnifier right of the screen's centre goes to the left edge plus Gap, otherwise to the
    // right edge. For a screen of 0..1919 and a width of 200, the left side becomes 1920 - 16 -
    // 200 = 1704.
    const bool onRight = current.center().x() > screen.center().x();
    const int left = onRight ? screen.left() + Gap : screen.right() + 1 - Gap - current.width();
    return QRect(QPoint(left, current.top()), current.size());
}

void TfrmZoom::AvoidPointer(TPoint point) {
    constexpr int Margin = 24;
    // With no parent the screen rectangle is empty.
    const QRect screen = parentWidget() ? parentWidget()->rect() : QRect();
    const qreal ratio = devicePixelRatioF();  // the pointer is in screen pixels
    // Divides by the device pixel ratio to bring the pointer into the widget's logical
    // coordinates; at a ratio of 2, screen x 800 becomes 400.
    const QPoint pointer(qRound(point.X / ratio), qRound(point.Y / ratio));
    const QRect place = ZoomPlaceAvoiding(geometry(), pointer, screen, Margin);
    if (place != geometry()) move(place.topLeft());
}

}  // namespace glimmo
