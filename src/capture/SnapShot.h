// TfrmSnapShot, the continuous-capture dialog "連写": it edits Interval and Count of the
// settings and, on its "連写" button, hides itself and runs the series of shots.
#pragma once

#include <QDialog>

#include "capture/SnapSeries.h"

class QLabel;
class QPushButton;

namespace glimmo {

class TSpinNvalEdit;

class TfrmSnapShot : public QDialog {
    Q_OBJECT
  public:
    TfrmSnapShot(QWidget* owner, TSnapTarget& target, TSnapSteps steps = {});

    // The fields take Interval and Count.
    void FormShow();
    // Stores the fields, hides the dialog, runs the series, reports an error and closes.
    void cmdOKClick();
    // Closes without a shot; the settings keep their values.
    void cmdCancelClick();

    QLabel *Label6, *Label7, *Label8, *Label9;
    TSpinNvalEdit *numInterval, *numCount;
    QPushButton *cmdOK, *cmdCancel;

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    void createControls();
    void storeFields();

    TSnapTarget& target_;
    TSnapSteps steps_;
};

// Shows the dialog modally, owned by Owner (the active image window, or null), centred on
// CentreOn (the frame's bounds), and releases it when it has closed.
void AutoSnapCapture(QWidget* owner, const QRect& centreOn, TSnapTarget& target);

}  // namespace glimmo
