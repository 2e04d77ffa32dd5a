/*
 * Implements a QAbstractButton drawn entirely through the current QStyle, with its look chosen by
 * a style setting, and a subclass that repeats clicked while held. The setters store the value and
 * call update(), so the next paint uses it. paintEvent builds one QStyleOptionButton from the
 * button's state and hands it to a style control or primitive. The repeat subclass starts its
 * timer on a press that leaves the button down and stops it on release.
 */
#include "controls/CommonButton.h"

#include <QMouseEvent>
#include <QStyleOptionButton>
#include <QStylePainter>

namespace glimmo {

TCommonButton::TCommonButton(QWidget* parent) : QAbstractButton(parent) {}

void TCommonButton::SetButtonStyle(TButtonStyle style) {
    style_ = style;
    // The check and radio looks make the button checkable; the radio look also makes it exclusive
    // among its auto-exclusive sibling buttons.
    setCheckable(style == TButtonStyle::Check || style == TButtonStyle::Radio);
    setAutoExclusive(style == TButtonStyle::Radio);
    update();
}

void TCommonButton::SetFrameFace(TFrameFace face) {
    face_ = face;
    update();
}

void TCommonButton::SetFlat(bool flat) {
    flat_ = flat;
    update();
}

QSize TCommonButton::sizeHint() const {
    if (style_ == TButtonStyle::FrameControl) return {15, 11};
    // The text's size plus 16 by 10 of room; the "&" mnemonic marker is not measured as a
    // character.
    const QSize textSize = fontMetrics().size(Qt::TextShowMnemonic, text());
    return textSize + QSize(16, 10);
}

void TCommonButton::paintPanel(QStylePainter& painter) {
    QStyleOptionButton option;
    option.initFrom(this);
    option.text = text();
    option.icon = icon();
    option.iconSize = iconSize();
    // A checked button is drawn sunken as well as on, so a checked push button keeps its pressed
    // look.
    if (isDown() || isChecked()) option.state |= QStyle::State_Sunken;
    if (isChecked()) option.state |= QStyle::State_On;
    if (flat_) option.features |= QStyleOptionButton::Flat;
    switch (style_) {
        case TButtonStyle::Check:
            painter.drawControl(QStyle::CE_CheckBox, option);
            return;
        case TButtonStyle::Radio:
            painter.drawControl(QStyle::CE_RadioButton, option);
            return;
        case TButtonStyle::Push:
            painter.drawControl(QStyle::CE_PushButton, option);
            return;
        case TButtonStyle::FrameControl:
            painter.drawPrimitive(QStyle::PE_PanelButtonBevel, option);
            // The arrow is drawn 3 pixels in from the sides and 2 from the top and bottom of the
            // bevel, so a 15x11 button gets a 9x7 arrow area.
            option.rect = option.rect.adjusted(3, 2, -3, -2);
            painter.drawPrimitive(face_ == TFrameFace::ScrollUp ? QStyle::PE_IndicatorArrowUp
                                                                : QStyle::PE_IndicatorArrowDown,
                                  option);
            return;
    }
}

void TCommonButton::paintEvent(QPaintEvent*) {
    QStylePainter painter(this);
    paintPanel(painter);
}

TTimerSpeedButton::TTimerSpeedButton(QWidget* parent) : TCommonButton(parent) {
    connect(&repeatTimer_, &QTimer::timeout, this, &TTimerSpeedButton::RepeatTick);
}

void TTimerSpeedButton::RepeatTick() {
    // start(FirstDelay) set the first tick; resetting the interval here makes later ticks come
    // every RepeatInterval until the release stops the timer.
    repeatTimer_.setInterval(RepeatInterval);
    // Down only while the pressed button is under the pointer, which QAbstractButton tracks.
    if (isDown()) emit clicked(isChecked());
}

void TTimerSpeedButton::mousePressEvent(QMouseEvent* event) {
    TCommonButton::mousePressEvent(event);
    // The timer starts only when the base handler has actually put the button down.
    if (isDown()) repeatTimer_.start(FirstDelay);
}

void TTimerSpeedButton::mouseReleaseEvent(QMouseEvent* event) {
    // The timer is stopped before the base release handling, so no repeat tick runs after the
    // button is let go.
    repeatTimer_.stop();
    TCommonButton::mouseReleaseEvent(event);
}

}  // namespace glimmo
