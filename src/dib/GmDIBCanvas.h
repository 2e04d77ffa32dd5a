// TGmDIBCanvas: Qt drawing straight into a TGmDIB's own pixel memory, with no second
// buffer. The only part of the DIB library that uses QtGui.
#pragma once

#include <QImage>
#include <QPainter>
#include <memory>

#include "dib/GmDIB.h"

namespace glimmo {

class TGmDIBCanvas {
  public:
    // DIB must be non-null with UseFMO set (EGmDIBCanvasFailed otherwise) and hold
    // uncompressed 1-, 8- or 24-bit rows (EOutOfResources otherwise). While the canvas
    // lives the DIB must keep its storage: no assignment, loading or format change.
    explicit TGmDIBCanvas(TGmDIB* dib);
    // Reports the change to the DIB.
    ~TGmDIBCanvas();
    TGmDIBCanvas(const TGmDIBCanvas&) = delete;
    TGmDIBCanvas& operator=(const TGmDIBCanvas&) = delete;

    // Paints in picture coordinates on a 24-bit DIB: (0, 0) is the top-left corner of the
    // top-left pixel, so pixel x, y is the area x..x+1, y..y+1 in either row order. Null
    // for palette DIBs, which QPainter cannot draw on.
    QPainter* Painter() { return Painter_.get(); }
    // The DIB's rows in storage order (the bottom row first for a bottom-up picture);
    // its pixel writes land in the DIB, and a palette DIB shows its colour table.
    QImage& Image() { return Image_; }

  private:
    TGmDIB* DIB;
    QImage Image_;
    std::unique_ptr<QPainter> Painter_;
};

}  // namespace glimmo
