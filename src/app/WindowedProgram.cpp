#include "app/WindowedProgram.h"

#include <unistd.h>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>

#include "app/CommandLine.h"

#ifndef GLIMMO_GUI_PROGRAM
#define GLIMMO_GUI_PROGRAM ""
#endif
#ifndef GLIMMO_GUI_RELATIVE
#define GLIMMO_GUI_RELATIVE ""
#endif

namespace glimmo {
namespace {

constexpr const char* GuiProgramName = "glimmo-gui";

// Beside this program first, so that a build tree runs its own; then where it is installed,
// seen from this program's folder (an installed tree that was moved) and as configured.
// Only this program's own folder is searched, never PATH or argv[0].
std::string guiProgram() {
    std::error_code error;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
    if (!error) {
        for (const char* relative : {GuiProgramName, GLIMMO_GUI_RELATIVE}) {
            if (*relative == '\0') continue;
            const std::filesystem::path candidate = self.parent_path() / relative;
            if (::access(candidate.c_str(), X_OK) == 0) return candidate.string();
        }
    }
    return GLIMMO_GUI_PROGRAM;
}

}  // namespace

int RunWindowedProgram(char** argv) {
    const std::string program = guiProgram();
    std::fflush(stdout);
    if (!program.empty()) ::execv(program.c_str(), argv);
    std::fprintf(stderr, "glimmo: cannot start the program with windows %s: %s\n",
                 program.empty() ? GuiProgramName : program.c_str(),
                 std::strerror(program.empty() ? ENOENT : errno));
    return ExitFailure;
}

}  // namespace glimmo
