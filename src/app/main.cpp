// Program start: the application object, then the frame, then the event loop until the
// frame has closed.
#include "app/Main.h"
#include "app/Application.h"

int main(int argc, char** argv) {
    glimmo::TApplication application(argc, argv);
    glimmo::SetUpApplication(application);
    glimmo::TfrmMain frame;
    frame.show();
    return application.exec();
}
