// The parts of an image window: `TImage` shows a bitmap unscaled from its top-left corner
// and carries the window's unsaved-capture flag; `TScrollBox` scrolls it over a
// background colour and hands every wheel event to its owner.
#pragma once

#include <QScrollArea>
#include <QWidget>
#include <functional>

#include "toolkit/Bitmap.h"

class QWheelEvent;

namespace glimmo {

class TImage : public QWidget {
    Q_OBJECT
  public:
    explicit TImage(QWidget* parent = nullptr);

    const TBitmap& Picture() const { return picture_; }
    // Takes the bitmap (moved in, it keeps its memory); only a pf32bit one can be shown
    // without conversion.
    void SetPicture(TBitmap picture);
    void ClearPicture() { SetPicture(TBitmap()); }

    // Sizes the view in screen pixels, which on a scaled desktop are fewer widget units.
    void SetExtent(int width, int height);

    int Tag() const { return tag_; }
    void SetTag(int value) { tag_ = value; }

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    TBitmap picture_;
    int tag_ = 0;
};

class TScrollBox : public QScrollArea {
    Q_OBJECT
  public:
    explicit TScrollBox(QWidget* parent = nullptr);

    TColor Color() const { return color_; }
    void SetColor(TColor color);

    // Every wheel event over the box, its view or its bars goes here instead of the
    // default scrolling.
    std::function<void(const QWheelEvent&)> onWheel;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    TColor color_ = clWhite;
};

}  // namespace glimmo
