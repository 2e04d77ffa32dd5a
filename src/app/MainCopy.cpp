// The four copy commands of the frame: they hand the active image window's capture to its
// clipboard copy at the depth the command carries in its Tag. A failure reaches the error
// box as for every command.
#include "app/Main.h"
#include "document/Disp.h"

namespace glimmo {

void TfrmMain::actSaveClipBoardExecute(TAction* sender) {
    if (TfrmDisp* disp = CaptureToUse()) disp->CopyToClipboard(sender->Tag());
}

}  // namespace glimmo
