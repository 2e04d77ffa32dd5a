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

namespace glimmo {
namespace {

constexpr const char* GuiProgramName = "glimmo-gui";

// Beside this program first, so that a build tree runs its own; then where it is installed.
std::string guiProgram() {
    std::error_code error;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
    if (!error) {
        const std::filesystem::path beside = self.parent_path() / GuiProgramName;
        if (::access(beside.c_str(), X_OK) == 0) return beside.string();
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
