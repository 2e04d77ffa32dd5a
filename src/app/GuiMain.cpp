// The program with windows (glimmo-gui): the picture formats, the application object, then
// the frame, then the event loop until the frame has closed. Capture options on the command
// line run without the frame instead, with the pick overlay and the clipboard at hand.
#include <cstdio>

#include "app/Application.h"
#include "app/CommandLine.h"
#include "app/CommandLineRun.h"
#include "app/CommandLineWindows.h"
#include "app/Main.h"
#include "dib/GmDIB.h"
#include "platform/DisplayCheck.h"
#include "platform/QtGuiPlatform.h"
#include "platform/XcbDisplayLoss.h"
#include "png/GmPNG.h"

int main(int argc, char** argv) {
    glimmo::ChooseQtPlatform();
    glimmo::UseQtGuiPlatform();
    glimmo::TQtCommandLineWindows windows;
    // A display that goes away is a failure, in the window as on the command line.
    glimmo::EndOnLostDisplay(glimmo::ExitFailure);
    const glimmo::TCommandLine command = glimmo::ParseCommandLine({argv + 1, argv + argc});
    if (command.Mode != glimmo::TCommandMode::Window)
        return glimmo::RunCommandLine(command, argc, argv, &windows).value_or(glimmo::ExitFailure);
    if (const auto problem = glimmo::DisplayProblem()) {
        std::fprintf(stderr, "%s\n", problem->c_str());
        return 1;
    }
    glimmo::RegisterGmDIB();
    glimmo::RegisterGmPNG();
    int result = 0;
    {
        glimmo::TApplication application(argc, argv);
        // Qt has taken its own options from the line; the window takes no others.
        const glimmo::TCommandLine left = glimmo::CheckWindowArguments({argv + 1, argv + argc});
        if (left.Mode == glimmo::TCommandMode::Invalid) {
            result =
                glimmo::RunCommandLine(left, argc, argv, &windows).value_or(glimmo::ExitFailure);
        } else {
            glimmo::SetUpApplication(application);
            glimmo::TfrmMain frame;
            frame.show();
            result = application.exec();
        }
    }
    glimmo::UnregisterGmDIB();
    return result;
}
