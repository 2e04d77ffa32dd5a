#include "document/Disp.h"

#include <QCloseEvent>
#include <QFileDialog>
#include <QScrollBar>
#include <QWheelEvent>

#include "controls/DlgBtn.h"
#include "controls/MessageDlg.h"
#include "document/DispSave.h"
#include "document/SaveFormats.h"
#include "document/SaveProgress.h"
#include "settings/Config.h"
#include "settings/Data.h"

namespace glimmo {

namespace {
constexpr int WheelPixels = 50;
constexpr int WheelNotch = 120;
constexpr QSize DefaultSize{480, 360};
}  // namespace

Qt::Orientation WheelBar(Qt::MouseButtons buttons, Qt::KeyboardModifiers keys) {
    return buttons == Qt::MiddleButton && keys == Qt::NoModifier ? Qt::Horizontal : Qt::Vertical;
}

int TWheelDistance::Add(int angle) {
    const int total = remainder_ - angle * WheelPixels;
    const int pixels = total / WheelNotch;
    remainder_ = total - pixels * WheelNotch;
    return pixels;
}

TfrmDisp::TfrmDisp(QWidget* owner)
    : QMdiSubWindow(owner), scbDisp(new TScrollBox(this)), imgDisp(new TImage), dlgSave(nullptr) {
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("無題"));
    scbDisp->setWidget(imgDisp);
    imgDisp->resize(0, 0);
    setWidget(scbDisp);
    resize(DefaultSize);
    scbDisp->onWheel = [this](const QWheelEvent& event) {
        if (event.angleDelta().y() == 0) return;
        const int angle = event.angleDelta().y();
        const Qt::Orientation bar = WheelBar(event.buttons(), event.modifiers());
        moveBar(bar, (bar == Qt::Horizontal ? horzWheel_ : vertWheel_).Add(angle));
    };
    SetBkColor(Settings.BkColor);
    dlgSave = new TSaveDialogBtn(this);
    dlgSave->Filter = SaveDialogFilter;
    dlgSave->Options = ofOverwritePrompt | ofHideReadOnly | ofPathMustExist | ofEnableSizing;
    dlgSave->OnClick = [this](TOpenDialogBtn&) { dlgSaveClick(); };
}

void TfrmDisp::AssignCapture(TBitmap bitmap) {
    const int width = bitmap.Width(), height = bitmap.Height();
    imgDisp->SetPicture(std::move(bitmap));
    setRanges(width + 1, height + 1);
    // Told even when the flag was already 1: what the frame offers depends on the picture
    // too (an empty one can be neither saved nor copied).
    imgDisp->SetTag(CaptureUnsaved);
    emit TagChanged();
}

void TfrmDisp::SetTag(int value) {
    if (imgDisp->Tag() == value) return;
    imgDisp->SetTag(value);
    emit TagChanged();
}

void TfrmDisp::setRanges(int horizontal, int vertical) {
    horzRange_ = horizontal;
    vertRange_ = vertical;
    imgDisp->SetExtent(horizontal, vertical);
}

void TfrmDisp::moveBar(Qt::Orientation bar, int pixels) {
    QScrollBar* scrollBar =
        bar == Qt::Horizontal ? scbDisp->horizontalScrollBar() : scbDisp->verticalScrollBar();
    scrollBar->setValue(scrollBar->value() + pixels);  // the bar clamps into its span
}

bool TfrmDisp::FormCloseQuery() {
    if (TSaveProgress::Active()) return false;  // a window system close during a save
    // A window without a picture has nothing that could be saved.
    if (Tag() != CaptureUnsaved || imgDisp->Picture().Empty()) return true;
    QMessageBox box(QMessageBox::Warning, QStringLiteral("Glimmo"),
                    windowTitle() + QStringLiteral("は変更されています。保存しますか？"),
                    QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, this);
    box.setEscapeButton(QMessageBox::Cancel);
    switch (RunMessageBox(box)) {
        case QMessageBox::Yes:
            // Closes only once the capture is in a file: a cancelled dialog or a failed
            // save keeps the window and its capture.
            return SaveCaptureReported(*this);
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

// The save dialog's options button. The save branch reads Settings after the file dialog
// has closed, so what OK stores here applies to the save in progress; whether OK was
// pressed does not matter.
void TfrmDisp::dlgSaveClick() {
    // Parented to the open file dialog, the options dialog stays modal above it.
    QWidget* parent = dlgSave->Dialog() ? static_cast<QWidget*>(dlgSave->Dialog()) : this;
    ExecuteConfig(parent, true, DialogFileType(*dlgSave));
}

}  // namespace glimmo
