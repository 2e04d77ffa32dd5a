// The four copy commands of the frame: they hand the active image window's capture to its
// clipboard copy at the depth the command carries in its Tag, and report a failure in the
// error box.
#include "app/Main.h"
#include "controls/MessageDlg.h"
#include "document/Disp.h"

namespace glimmo {

void TfrmMain::actSaveClipBoardExecute(TAction* sender) {
    TfrmDisp* disp = ActiveDisp();
    if (disp == nullptr || disp->Tag() == 0) return;
    try {
        disp->CopyToClipboard(sender->Tag());
    } catch (const std::exception& error) {
        ShowErrorMessage(this, QString::fromUtf8(error.what()));
    }
}

}  // namespace glimmo
