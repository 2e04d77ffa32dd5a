// The program with windows (glimmo-gui), started in this process's place: the quick
// command-line program hands it every line that it does not run itself.
#pragma once

namespace glimmo {

// Replaces this process with the program with windows, given Argv unchanged. Returns only
// when that fails, with the exit status, after saying why on the error output.
int RunWindowedProgram(char** argv);

}  // namespace glimmo
