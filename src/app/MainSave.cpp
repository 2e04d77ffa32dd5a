// The save-as command of the frame: it hands the active image window's capture to its save
// pipeline. A failure reaches the error box as for every command (the window stays open).
#include "app/Main.h"
#include "document/Disp.h"

namespace glimmo {

void TfrmMain::actSaveAsExecute(TAction*) {
    if (TfrmDisp* disp = CaptureToUse()) disp->SaveImage();
}

}  // namespace glimmo
