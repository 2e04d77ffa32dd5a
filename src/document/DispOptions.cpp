// The save dialog's options button of the image window.
#include <QFileDialog>

#include "controls/DlgBtn.h"
#include "document/Disp.h"
#include "document/DispSave.h"
#include "settings/Config.h"

namespace glimmo {

// The save branch reads Settings after the file dialog has closed, so what OK stores here
// applies to the save in progress; whether OK was pressed does not matter.
void TfrmDisp::dlgSaveClick() {
    // Parented to the open file dialog, the options dialog stays modal above it.
    QWidget* parent = dlgSave->Dialog() ? static_cast<QWidget*>(dlgSave->Dialog()) : this;
    ExecuteConfig(parent, true, DialogFileType(*dlgSave));
}

}  // namespace glimmo
