// The capture commands of the frame: whole screen and active window, a picked window or
// control, and a dragged region. Each takes the frame (and the image windows in it) off
// the screen before the image window's operation reads any pixel.
#include <QThread>
#include <functional>

#include "app/Main.h"
#include "app/MainLogic.h"
#include "capture/CaptureCommands.h"
#include "capture/SnapSeries.h"
#include "document/Disp.h"
#include "settings/Data.h"

namespace glimmo {
namespace {

TfrmDisp* CaptureTarget(TfrmMain& frame) {
    if (frame.DispWindows().isEmpty() || Settings.NewWindow) return frame.NewWindow();
    return frame.ActiveDisp();
}

// The operation shows the frame again itself; this covers a failure before it runs.
void RunCapture(TfrmMain& frame, const std::function<void(TfrmDisp&)>& operation) {
    const TCaptureTurn turn;
    if (!turn) return;
    TfrmDisp* target = CaptureTarget(frame);
    try {
        HideAndSettle(frame);
        QThread::yieldCurrentThread();
        operation(*target);
    } catch (...) {
        frame.show();
        throw;
    }
}

}  // namespace

void TfrmMain::disableUnavailableCaptures() {
    TWindowSystemFeatures features;
    try {
        features = WindowSystem().Features();
    } catch (const std::exception&) {
        return;  // the commands stay on and report the failure when chosen
    }
    const std::pair<TAction*, TCaptureCommand> commands[] = {
        {actFull, TCaptureCommand::FullScreen}, {actActiveWindow, TCaptureCommand::ActiveWindow},
        {actWindow, TCaptureCommand::Window},   {actControl, TCaptureCommand::Control},
        {actBorder, TCaptureCommand::Region},   {actAutoSnap, TCaptureCommand::Series},
    };
    const auto greyOut = [](TAction* action, const std::string& why) {
        if (why.empty()) return;
        action->setEnabled(false);
        action->setStatusTip(QString::fromStdString(why));
        action->setToolTip(QString::fromStdString(why));
    };
    for (const auto& [action, command] : commands)
        greyOut(action, WhyUnavailable(command, features));
    greyOut(actMouseCapture, features.CursorMissing);
}

void TfrmMain::actScreenCaptureExecute(TAction* sender) {
    const bool foreground = sender->Tag() != 0;
    RunCapture(*this, [foreground](TfrmDisp& disp) { disp.ScreenCapture(foreground); });
}

void TfrmMain::actWindowCaptureExecute(TAction* sender) {
    const bool control = sender->Tag() != 0;
    RunCapture(*this, [control](TfrmDisp& disp) { disp.WindowCapture(control); });
}

void TfrmMain::actBorderExecute(TAction*) {
    RunCapture(*this, [](TfrmDisp& disp) { disp.BorderCapture(); });
}

}  // namespace glimmo
