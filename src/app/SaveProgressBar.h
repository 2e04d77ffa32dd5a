// The bar in the frame's status bar that shows the progress of a long save.
#pragma once

class QStatusBar;

namespace glimmo {

// Adds a hidden progress bar to Bar and makes it the save progress display; it is shown
// only while a save that has run for half a second goes on.
void InstallSaveProgressBar(QStatusBar& bar);

}  // namespace glimmo
