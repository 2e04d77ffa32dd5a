/*
 * Builds a narrow widget holding two repeat buttons with arrow faces, up above down, and forwards
 * their clicks as UpClick and DownClick. The buttons are placed by hand in resizeEvent rather than
 * by a layout. They never take focus themselves; a press moves focus to the focus control instead.
 */
#include "controls/CommonSpin.h"

#include <QResizeEvent>

namespace glimmo {

TCommonSpinButton::TCommonSpinButton(QWidget* parent)
    : QWidget(parent),
      up_(makeButton(TCommonButton::TFrameFace::ScrollUp)),
      down_(makeButton(TCommonButton::TFrameFace::ScrollDown)) {
    setMinimumWidth(MinimumWidth);
    connect(up_, &QAbstractButton::clicked, this, &TCommonSpinButton::UpClick);
    connect(down_, &QAbstractButton::clicked, this, &TCommonSpinButton::DownClick);
}

TTimerSpeedButton* TCommonSpinButton::makeButton(TCommonButton::TFrameFace face) {
    auto* button = new TTimerSpeedButton(this);
    button->SetButtonStyle(TCommonButton::TButtonStyle::FrameControl);
    button->SetFrameFace(face);
    // The pressed lambda below moves focus to focusControl_ only when one is set and enabled.
    button->setFocusPolicy(Qt::NoFocus);
    connect(button, &QAbstractButton::pressed, this, [this] {
        if (focusControl_ && focusControl_->isEnabled())
            focusControl_->setFocus(Qt::OtherFocusReason);
    });
    return button;
}

std::pair<QRect, QRect> TCommonSpinButton::ButtonRects(QSize size) {
    // With a height of 21, half is 10: the upper button covers rows 0 to 9 and the lower rows 11
    // to 20, leaving row 10 between them.
    const int half = size.height() / 2;
    return {QRect(0, 0, size.width(), half), QRect(0, size.height() - half, size.width(), half)};
}

void TCommonSpinButton::resizeEvent(QResizeEvent* event) {
    const auto [upper, lower] = ButtonRects(event->size());
    up_->setGeometry(upper);
    down_->setGeometry(lower);
}

}  // namespace glimmo
