// TfrmZoom: the magnifier shown over the selection overlay while a region is dragged. It
// shows the frozen screen around the pointer eight times enlarged, with the pointer's
// position and the colour under it in two status panels.
#pragma once

#include <QString>
#include <QWidget>

#include "capture/ZoomView.h"

namespace glimmo {

class TfrmZoom : public QWidget {
    Q_OBJECT
  public:
    // A child of Overlay at the designed place; it reads FrozenScreen, never changes it.
    TfrmZoom(QWidget* overlay, const TBitmap& frozenScreen);

    // Redraws the view around the screen point.
    void ZoomAt(TPoint point);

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
    // The view follows the pointer over the overlay's picture only.
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

  private:
    void FormResize();
    void paintPanels(class QPainter& painter);

    const TBitmap& frozenScreen_;
    TZoomGeometry geometry_;
    TBitmap workBitmap_;
    QString panels_[2];
};

}  // namespace glimmo
