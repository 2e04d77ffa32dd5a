// TCommonButton: a speed button that can look like a push button, a check box, a radio
// button or a frame-control face (the scroll arrows of a spin button), optionally flat.
// TTimerSpeedButton repeats its click while it is held down.
#pragma once

#include <QAbstractButton>
#include <QStylePainter>
#include <QTimer>

namespace glimmo {

class TCommonButton : public QAbstractButton {
    Q_OBJECT
  public:
    enum class TButtonStyle { Push, Check, Radio, FrameControl };
    enum class TFrameFace { ScrollUp, ScrollDown };

    explicit TCommonButton(QWidget* parent = nullptr);

    TButtonStyle ButtonStyle() const { return style_; }
    void SetButtonStyle(TButtonStyle style);
    TFrameFace FrameFace() const { return face_; }
    void SetFrameFace(TFrameFace face);
    bool Flat() const { return flat_; }
    void SetFlat(bool flat);

    QSize sizeHint() const override;

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    void paintPanel(QStylePainter& painter);

    TButtonStyle style_ = TButtonStyle::Push;
    TFrameFace face_ = TFrameFace::ScrollUp;
    bool flat_ = false;
};

class TTimerSpeedButton : public TCommonButton {
    Q_OBJECT
  public:
    // The first repeated click comes after FirstDelay, the next ones every RepeatInterval.
    static constexpr int FirstDelay = 300;
    static constexpr int RepeatInterval = 50;

    explicit TTimerSpeedButton(QWidget* parent = nullptr);

    const QTimer& RepeatTimer() const { return repeatTimer_; }
    // A tick of the repeat timer: one click while the button is still held.
    void RepeatTick();

  protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

  private:
    QTimer repeatTimer_;
};

}  // namespace glimmo
