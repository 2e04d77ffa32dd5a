// The continuous-capture command of the frame.
#include "app/Main.h"

namespace glimmo {

void TfrmMain::actAutoSnapExecute(TAction*) {}

}  // namespace glimmo
