// Keeps a copied picture on the clipboard after the program ends, where a clipboard
// manager runs; the window system speaks to the manager.
//
// Qt's X11 platform makes the same request in its clipboard's destructor, after the event
// loop is gone: it then waits at most 5 s and refuses every target larger than one X
// request (about 16 MB), so a large picture would silently not be kept. The hand-over here
// runs just before the event loop ends, while large targets can still go in increments.
#pragma once

#include "platform/WindowSystem.h"

namespace glimmo {

// Asks the clipboard manager to save what this program offers and serves its requests
// until it answers. Gives up after IdleLimitMs without any request or answer. After Saved,
// Qt has heard that the manager owns the clipboard (or a second has passed).
THandOverResult HandOverClipboard(int idleLimitMs = 5000);

// Makes the application hand its clipboard over when its event loop ends; once is enough.
void WatchClipboardHandOver();

}  // namespace glimmo
