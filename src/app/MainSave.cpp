// The save-as command of the frame: it hands the active image window's capture to its save
// pipeline, and reports a failure in the error box (the window then stays open).
#include "app/Main.h"
#include "controls/MessageDlg.h"
#include "document/Disp.h"

namespace glimmo {

void TfrmMain::actSaveAsExecute(TAction*) {
    TfrmDisp* disp = ActiveDisp();
    if (disp == nullptr || disp->Tag() != 1) return;
    try {
        disp->SaveImage();
    } catch (const std::exception& error) {
        ShowErrorMessage(this, QString::fromUtf8(error.what()));
    }
}

}  // namespace glimmo
