// The program `glimmo`. A capture to a file or to standard output runs here with Qt Core
// alone, which starts in half the time of Qt Gui and Widgets; the window, the pick overlay,
// the clipboard and desktops that hand their pixels over as Qt images belong to glimmo-gui,
// which takes this process's place with the same arguments.
#include <vector>

#include "app/CommandLine.h"
#include "app/CommandLineRun.h"
#include "app/WindowedProgram.h"
#include "platform/DisplayCheck.h"
#include "platform/XcbDisplayLoss.h"

int main(int argc, char** argv) {
    glimmo::ChooseQtPlatform();
    glimmo::EndOnLostDisplay(glimmo::ExitFailure);
    // Qt may take arguments of its own out of argv; the program with windows gets them all.
    std::vector<char*> arguments(argv, argv + argc + 1);
    const glimmo::TCommandLine line = glimmo::ParseCommandLine({argv + 1, argv + argc});
    if (const auto status = glimmo::RunCommandLine(line, argc, argv, nullptr)) return *status;
    return glimmo::RunWindowedProgram(arguments.data());
}
