// What a dialog's frame shows, said to window managers that read the decoration hints.
// Qt says only which functions a window has when it asks for a title without any button.
#pragma once

#include "platform/WindowSystem.h"

namespace glimmo {

// Asks for a border and a title and nothing else on Window, a native window of this
// program's Qt connection that is about to be mapped. Does nothing off X11.
void AskTitleOnlyDecorations(TWindowHandle window);

}  // namespace glimmo
