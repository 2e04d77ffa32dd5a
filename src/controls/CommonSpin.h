// TCommonSpinButton: two auto-repeating arrow buttons stacked in one narrow column, as the
// spin buttons of a number field. Pressing either puts the focus on the field it serves.
#pragma once

#include <QWidget>
#include <utility>

#include "controls/CommonButton.h"

namespace glimmo {

class TCommonSpinButton : public QWidget {
    Q_OBJECT
  public:
    static constexpr int MinimumWidth = 15;

    explicit TCommonSpinButton(QWidget* parent = nullptr);

    QWidget* FocusControl() const { return focusControl_; }
    void SetFocusControl(QWidget* control) { focusControl_ = control; }
    TTimerSpeedButton* UpButton() const { return up_; }
    TTimerSpeedButton* DownButton() const { return down_; }

    // Upper and lower button rectangles: halves, the lower one a pixel lower when odd.
    static std::pair<QRect, QRect> ButtonRects(QSize size);

    QSize sizeHint() const override { return {MinimumWidth, 21}; }

  signals:
    void UpClick();
    void DownClick();

  protected:
    void resizeEvent(QResizeEvent* event) override;

  private:
    TTimerSpeedButton* makeButton(TCommonButton::TFrameFace face);

    TTimerSpeedButton* up_;
    TTimerSpeedButton* down_;
    QWidget* focusControl_ = nullptr;
};

}  // namespace glimmo
