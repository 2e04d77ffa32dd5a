/*
 * A modal dialog that edits the shot interval and count kept in Settings. On OK it stores both
 * fields, hides itself and runs the shot series on the target with the steps given at
 * construction. The fields are reloaded from Settings on each showing, so values typed before a
 * cancel are not kept. A failure in the series is reported with no owner, and the dialog is
 * accepted either way.
 */
#include "capture/SnapShot.h"

#include <QPushButton>
#include <cmath>

#include "controls/MessageDlg.h"
#include "controls/SpinNvalEdit.h"
#include "settings/Data.h"

namespace glimmo {

TfrmSnapShot::TfrmSnapShot(QWidget* owner, TSnapTarget& target, TSnapSteps steps)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                         Qt::WindowCloseButtonHint | Qt::WindowStaysOnTopHint),
      target_(target),
      steps_(std::move(steps)) {
    setWindowTitle(QStringLiteral("連写"));
    setFixedSize(225, 136);
    createControls();
    connect(cmdOK, &QPushButton::clicked, this, &TfrmSnapShot::cmdOKClick);
    connect(cmdCancel, &QPushButton::clicked, this, &TfrmSnapShot::cmdCancelClick);
}

void TfrmSnapShot::showEvent(QShowEvent* event) {
    FormShow();
    QDialog::showEvent(event);
}

void TfrmSnapShot::FormShow() {
    numInterval->SetValue(Settings.Interval);
    numCount->SetValue(Settings.Count);
}

void TfrmSnapShot::storeFields() {
    // The fields hold long double, and the fraction is cut toward zero, so 100.9 is stored as 100.
    Settings.Interval = static_cast<int32_t>(std::trunc(numInterval->Value()));
    Settings.Count = static_cast<int32_t>(std::trunc(numCount->Value()));
}

void TfrmSnapShot::cmdOKClick() {
    storeFields();
    HideAndSettle(*this);
    try {
        RunSnapSeries(target_, steps_);
    } catch (const std::exception& error) {
        // The dialog is off the screen: the report stands on its own.
        ShowFailure(nullptr, error);
    }
    // accept() runs whether or not the series threw, so after OK the exec() in AutoSnapCapture
    // always returns Accepted.
    accept();
}

void TfrmSnapShot::cmdCancelClick() {
    reject();
}

void AutoSnapCapture(QWidget* owner, const QRect& centreOn, TSnapTarget& target) {
    TfrmSnapShot dialog(owner, target);
    // Moves the dialog so that its centre falls on the centre of centreOn. The dialog is a stack
    // object and is destroyed when exec returns.
    dialog.move(centreOn.center() - dialog.rect().center());
    dialog.exec();
}

}  // namespace glimmo
