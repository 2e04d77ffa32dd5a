// The options command of the frame.
#include "app/Main.h"
#include "settings/Config.h"

namespace glimmo {

void TfrmMain::mnuOptionClick() {
    if (ExecuteConfig(this, false)) ApplyOptions();
}

}  // namespace glimmo
