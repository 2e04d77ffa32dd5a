#include "document/Disp.h"

#include <QCloseEvent>
#include <QScrollBar>
#include <QWheelEvent>

#include "controls/MessageDlg.h"
#include "settings/Data.h"

namespace glimmo {

namespace {
constexpr int WheelPixels = 50;
constexpr QSize DefaultSize{480, 360};
}  // namespace

TWheelStep WheelStep(bool wheelDown, Qt::MouseButtons buttons, Qt::KeyboardModifiers keys) {
    const bool sideways = buttons == Qt::MiddleButton && keys == Qt::NoModifier;
    return {sideways ? Qt::Horizontal : Qt::Vertical, wheelDown ? WheelPixels : -WheelPixels};
}

TfrmDisp::TfrmDisp(QWidget* owner)
    : QMdiSubWindow(owner), scbDisp(new TScrollBox(this)), imgDisp(new TImage) {
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("無題"));
    scbDisp->setWidget(imgDisp);
    imgDisp->resize(0, 0);
    setWidget(scbDisp);
    resize(DefaultSize);
    scbDisp->onWheel = [this](const QWheelEvent& event) {
        if (event.angleDelta().y() == 0) return;
        FormMouseWheel(event.angleDelta().y() < 0, event.buttons(), event.modifiers());
    };
    SetBkColor(Settings.BkColor);
}

void TfrmDisp::AssignCapture(TBitmap bitmap) {
    const int width = bitmap.Width(), height = bitmap.Height();
    imgDisp->SetPicture(std::move(bitmap));
    setRanges(width + 1, height + 1);
    SetTag(1);
}

void TfrmDisp::SetTag(int value) {
    if (imgDisp->Tag() == value) return;
    imgDisp->SetTag(value);
    emit TagChanged();
}

void TfrmDisp::setRanges(int horizontal, int vertical) {
    horzRange_ = horizontal;
    vertRange_ = vertical;
    imgDisp->resize(horizontal, vertical);
}

void TfrmDisp::FormMouseWheel(bool wheelDown, Qt::MouseButtons buttons,
                              Qt::KeyboardModifiers keys) {
    const TWheelStep step = WheelStep(wheelDown, buttons, keys);
    QScrollBar* bar =
        step.bar == Qt::Horizontal ? scbDisp->horizontalScrollBar() : scbDisp->verticalScrollBar();
    bar->setValue(bar->value() + step.delta);  // the bar clamps into its span
}

bool TfrmDisp::FormCloseQuery() {
    if (Tag() != 1) return true;
    QMessageBox box(QMessageBox::Warning, QStringLiteral("Glimmo"),
                    windowTitle() + QStringLiteral("は変更されています。保存しますか？"),
                    QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, this);
    box.setEscapeButton(QMessageBox::Cancel);
    switch (RunMessageBox(box)) {
        case QMessageBox::Yes:
            SaveImage();  // a failure raises, and the window stays
            return true;
        case QMessageBox::No:
            return true;
        default:
            return false;
    }
}

void TfrmDisp::FormClose() {
    imgDisp->ClearPicture();
}

void TfrmDisp::closeEvent(QCloseEvent* event) {
    // Refused until the question has agreed, so that an exception keeps the window.
    event->ignore();
    if (!FormCloseQuery()) return;
    FormClose();
    QMdiSubWindow::closeEvent(event);
    event->accept();
}

}  // namespace glimmo
