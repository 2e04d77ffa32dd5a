// The save-as and copy commands of the frame: they hand the active image window's capture
// to its save pipeline or its clipboard copy.
#include "app/Main.h"

namespace glimmo {

// Saving and copying arrive with the file formats; until then these commands do nothing
// (their actions are enabled only for an active window holding a capture).
void TfrmMain::actSaveAsExecute(TAction*) {}

void TfrmMain::actSaveClipBoardExecute(TAction*) {}

}  // namespace glimmo
