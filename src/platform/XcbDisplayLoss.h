// The end of the program when the X display goes away: Qt ends the process with status 1
// and a message of its own, which the command line documents as a cancelled pick.
#pragma once

namespace glimmo {

// From now on, a broken X connection ends the process with Status and one line on the
// error output, whichever of Qt's connections notices it first.
void EndOnLostDisplay(int status);

}  // namespace glimmo
