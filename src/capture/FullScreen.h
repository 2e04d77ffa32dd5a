// TfrmScreen: the selection overlay. It freezes the primary screen when it is created and
// covers the screen with that picture; the user picks a window or a control (a dotted frame
// follows the pointer) or drags a region (with the magnifier), or cancels.
#pragma once

#include <QDialog>
#include <QTimer>
#include <memory>

#include "capture/FullScreenSelect.h"

namespace glimmo {

class TfrmZoom;

// What one showing of the overlay picks, and how.
enum class TOverlayMode { Window, Control, Region };

struct TOverlayOptions {
    TOverlayMode Mode = TOverlayMode::Window;
    bool MouseCapture = false;  // the frozen screen shows the mouse cursor
    bool ShowHint = false;      // a tooltip names the window under the pointer
};

class TfrmScreen : public QDialog {
    Q_OBJECT
  public:
    // Freezes the screen (with the cursor when Options.MouseCapture is on) and, unless it
    // drags a region, lists the windows to pick from.
    explicit TfrmScreen(const TOverlayOptions& options, QWidget* owner = nullptr);
    ~TfrmScreen() override;

    bool Accepted() const { return selector_->Accepted(); }
    // The chosen rectangle of the frozen screen; call after an accepted run.
    std::unique_ptr<TBitmap> GetSelection() const { return selector_->GetSelection(); }

    const TScreenSelector& Selector() const { return *selector_; }
    TfrmZoom* Zoom() const { return zoom_; }
    // Whether pointer positions are pixels of the frozen screen yet (on Wayland only once
    // the compositor has made the overlay full screen).
    bool TakesInput() const;

    // Event handlers, reachable without the widget's events.
    void imgScreenMouseMove(TPoint point);
    void imgScreenMouseDown(TMouseButton button, TPoint point);
    void imgScreenMouseUp(TMouseButton button, TPoint point);
    void imgScreenClick();
    void FormKeyUp(int& key);
    void FormShow();
    void OverlayHintHandler();

  protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;

  private:
    void AskControls();
    void Apply(TOverlayVerdict verdict);
    void Repaint();
    bool RegionMode() const { return options_.Mode == TOverlayMode::Region; }

    TOverlayOptions options_;
    TRect screen_;  // the primary screen, asked once: the picture and the overlay cover it
    std::unique_ptr<TScreenSelector> selector_;
    std::unique_ptr<TControlFinder> controls_;  // control mode, where the desktop has one
    TfrmZoom* zoom_ = nullptr;
    QTimer hintTimer_;
    QString shownHint_;
    bool leftPressed_ = false;
};

}  // namespace glimmo
