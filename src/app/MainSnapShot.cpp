// The continuous-capture command of the frame: the frame steps aside, and the dialog takes
// the shots, each into the window that the new-window command gives.
#include <QApplication>
#include <thread>
#include <utility>

#include "app/Main.h"
#include "app/MainLogic.h"
#include "capture/InputBlock.h"
#include "capture/SnapShot.h"
#include "document/Disp.h"

namespace glimmo {

namespace {

class TFrameSnapTarget final : public TSnapTarget {
  public:
    explicit TFrameSnapTarget(TfrmMain& frame) : frame_(frame) {}
    void PutShot(TBitmap shot) override { frame_.NewWindow()->AssignCapture(std::move(shot)); }

  private:
    TfrmMain& frame_;
};

// The frame comes back however the command ends.
struct TShowAgain {
    QWidget& frame;
    ~TShowAgain() { frame.show(); }
};

}  // namespace

void TfrmMain::actAutoSnapExecute(TAction*) {
    const TCaptureTurn turn;
    if (!turn) return;
    TFrameSnapTarget target(*this);
    const QRect bounds = frameGeometry();
    hide();
    const TShowAgain showAgain{*this};
    {
        const TInputBlock noCommands;
        QApplication::processEvents();
    }
    std::this_thread::yield();
    AutoSnapCapture(ActiveDisp(), bounds, target);
}

}  // namespace glimmo
