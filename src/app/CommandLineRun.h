// A capture from the command line: no frame, the capture taken with the program's own grab
// and selection overlay, then saved, written to standard output or offered on the
// clipboard, and the program ends with an exit status.
#pragma once

#include "app/CommandLine.h"

namespace glimmo {

// Runs a parsed line that is not for the windowed program: prints the usage, the version
// or the error, or takes the capture. Reads the user's settings for the file formats and
// never writes them. Returns the exit status; errors go to standard error in one line.
int RunCommandLine(const TCommandLine& line, int& argc, char** argv);

}  // namespace glimmo
