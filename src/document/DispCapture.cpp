// The image window's capture operations: the whole screen or the active window straight
// from the grab, a window, control or region through the selection overlay.
#include <QThread>
#include <utility>

#include "capture/FullScreen.h"
#include "capture/GrabWindow.h"
#include "controls/FailureText.h"
#include "document/Disp.h"
#include "settings/Data.h"

namespace glimmo {
namespace {

// The frame was hidden for the capture; it comes back however the operation ends.
class TShowAgain {
  public:
    explicit TShowAgain(QWidget* frame) : frame_(frame) {}
    ~TShowAgain() { frame_->show(); }
    TShowAgain(const TShowAgain&) = delete;
    TShowAgain& operator=(const TShowAgain&) = delete;

  private:
    QWidget* frame_;
};

void WaitBeforeCapture() {
    if (!Settings.NoWait && Settings.Wait > 0)
        QThread::msleep(static_cast<unsigned long>(Settings.Wait));
}

}  // namespace

void TfrmDisp::ScreenCapture(bool foreground) {
    TShowAgain showAgain(window());
    WaitBeforeCapture();
    auto bitmap = GrabWindow(foreground, CursorWanted(Settings.MouseCapture));
    if (!bitmap) {
        // Nothing to show and nothing to save: a window opened for this capture goes again,
        // and a capture already in the window stays.
        if (imgDisp->Picture().Empty()) close();
        throw EFailureReport(QStringLiteral("アクティブなウィンドウがありません。"
                                            "キャプチャーしたいウィンドウをクリックして前面に"
                                            "出してから、もう一度キャプチャーしてください。"),
                             {});
    }
    AssignCapture(std::move(*bitmap));
}

void TfrmDisp::WindowCapture(bool control) {
    if (!control && DesktopPicksWindows()) return pickedWindowCapture();
    captureFromOverlay(control ? TOverlayMode::Control : TOverlayMode::Window);
}

// The desktop's own pick, where it tells no window places: a cancel leaves the window as
// a cancelled overlay does.
void TfrmDisp::pickedWindowCapture() {
    TShowAgain showAgain(window());
    WaitBeforeCapture();
    if (auto bitmap = GrabPickedWindow(CursorWanted(Settings.MouseCapture)))
        AssignCapture(std::move(*bitmap));
}

void TfrmDisp::BorderCapture() {
    captureFromOverlay(TOverlayMode::Region);
}

void TfrmDisp::captureFromOverlay(TOverlayMode mode) {
    TShowAgain showAgain(window());
    WaitBeforeCapture();
    TfrmScreen overlay({mode, CursorWanted(Settings.MouseCapture), Settings.ShowHint}, this);
    overlay.exec();
    if (overlay.Accepted()) AssignCapture(std::move(*overlay.GetSelection()));
}

}  // namespace glimmo
