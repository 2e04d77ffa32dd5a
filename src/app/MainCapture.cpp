// The capture commands of the frame: whole screen and active window, a picked window or
// control, and a dragged region.
#include "app/Main.h"

namespace glimmo {

void TfrmMain::actScreenCaptureExecute(TAction*) {}

void TfrmMain::actWindowCaptureExecute(TAction*) {}

void TfrmMain::actBorderExecute(TAction*) {}

}  // namespace glimmo
