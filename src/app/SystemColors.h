// System colours (clBtnFace, clAppWorkSpace and the others) answered from the palette of
// the running style, so that a stored system colour follows the desktop's theme.
#pragma once

#include <QPalette>

namespace glimmo {

// The palette role and group that stand for system colour index 0 to 24.
struct TSystemColorRole {
    QPalette::ColorGroup group;
    QPalette::ColorRole role;
};
TSystemColorRole SystemColorRole(int index);

void InstallSystemColors();

}  // namespace glimmo
