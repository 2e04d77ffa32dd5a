/*
 * The spin button's up and down clicks call StepUp and StepDown, which add or subtract one
 * increment, clamp the result at Max or Min and pass it to SetValue, unless the field is
 * read-only. On each resize the button is placed inside the right edge, and the right text margin
 * is widened so the text stops before the button.
 */
#include "controls/SpinNvalEdit.h"

#include <QApplication>
#include <QResizeEvent>
#include <algorithm>

namespace glimmo {

// Example: value 98, increment 5, max 100 gives 103, so 100 is returned; a step that lands exactly
// on Max is kept.
long double SpinStepUp(long double value, long double increment, long double max) {
    const long double next = value + increment;
    return next <= max ? next : max;
}

long double SpinStepDown(long double value, long double increment, long double min) {
    const long double next = value - increment;
    return next < min ? min : next;
}

TSpinNvalEdit::TSpinNvalEdit(QWidget* parent)
    : TNValEdit(parent), button_(new TCommonSpinButton(this)) {
    button_->SetFocusControl(this);
    button_->setCursor(Qt::ArrowCursor);
    connect(button_, &TCommonSpinButton::UpClick, this, &TSpinNvalEdit::StepUp);
    connect(button_, &TCommonSpinButton::DownClick, this, &TSpinNvalEdit::StepDown);
}

void TSpinNvalEdit::StepUp() {
    step(SpinStepUp(Value(), increment_, max_));
}

void TSpinNvalEdit::StepDown() {
    step(SpinStepDown(Value(), increment_, min_));
}

void TSpinNvalEdit::step(long double value) {
    // A read-only field beeps instead of changing; beep returns void, so its call can serve as the
    // return expression.
    if (isReadOnly()) return QApplication::beep();
    SetValue(value);
}

QRect TSpinNvalEdit::ButtonRect(QSize size, bool framed) {
    // Inside a 2-pixel frame the client area starts at (2, 2).
    if (framed) return {size.width() - ButtonWidth - 5 + 2, 2, ButtonWidth, size.height() - 5};
    return {size.width() - ButtonWidth, 1, ButtonWidth, size.height() - 3};
}

int TSpinNvalEdit::MinimumHeight(int fontHeight, int systemFontHeight) {
    constexpr int borderHeight = 1;
    // Example: font height 16 and system font height 12 give 4 + 16 + 12/4 + 2 = 25.
    return 4 * borderHeight + fontHeight + std::min(fontHeight, systemFontHeight) / 4 + 2;
}

QSize TSpinNvalEdit::minimumSizeHint() const {
    const int systemHeight = QFontMetrics(QApplication::font()).height();
    return {ButtonWidth * 2, MinimumHeight(fontMetrics().height(), systemHeight)};
}

void TSpinNvalEdit::resizeEvent(QResizeEvent* event) {
    TNValEdit::resizeEvent(event);
    const QRect place = ButtonRect(event->size(), hasFrame());
    button_->setGeometry(place);
    // The text ends 2 pixels left of the button.
    const int frame = hasFrame() ? 2 : 0;
    // The margin covers the button plus 2 pixels, less the frame's 2 pixels. Example: width 100,
    // unframed, button left 85, margin 100 - 85 + 2 = 17; framed, left 82, margin 18.
    setTextMargins(0, 0, std::max(0, event->size().width() - place.left() + 2 - frame), 0);
}

}  // namespace glimmo
