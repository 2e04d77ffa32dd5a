// TfrmZoom: the magnifier shown over the selection overlay while a region is dragged. It
// shows the frozen screen around the pointer eight times enlarged, with the pointer's
// position and the colour under it in two status panels.
#pragma once

#include <QRect>
#include <QString>
#include <QWidget>

#include "capture/ZoomView.h"

namespace glimmo {

// Where a magnifier at Current goes when the pointer is at Pointer: the same place while the
// pointer keeps Margin pixels away, else the same height at the other side of Screen.
QRect ZoomPlaceAvoiding(const QRect& current, const QPoint& pointer, const QRect& screen,
                        int margin);

class TfrmZoom : public QWidget {
    Q_OBJECT
  public:
    // A child of Overlay at the designed place; it reads FrozenScreen, never changes it.
    TfrmZoom(QWidget* overlay, const TBitmap& frozenScreen);

    // Redraws the view around the screen point.
    void ZoomAt(TPoint point);
    // Steps to the other side of the screen when the pointer comes near, so that what lies
    // beneath can be seen and dragged (the magnifier lets every press through anyway).
    void AvoidPointer(TPoint point);

    int Scale = 8;
    bool ShowGrid = true;
    const TZoomGeometry& Geometry() const { return geometry_; }
    const TBitmap& WorkBitmap() const { return workBitmap_; }
    QString PanelText(int index) const { return panels_[index]; }

    static constexpr int CaptionHeight = 18;
    static constexpr int ClientWidth = 198, ClientHeight = 202;
    static constexpr int ImageHeight = 183, StatusHeight = 19;
    static constexpr int FirstPanelWidth = 90, SecondPanelWidth = 50;

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    void FormResize();
    void paintPanels(class QPainter& painter);

    const TBitmap& frozenScreen_;
    TZoomGeometry geometry_;
    TBitmap workBitmap_;
    QString panels_[2];
};

}  // namespace glimmo
