// The options command of the frame.
#include "app/Main.h"

namespace glimmo {

// The options dialog is shown here once it exists; after OK it calls ApplyOptions().
void TfrmMain::mnuOptionClick() {}

}  // namespace glimmo
