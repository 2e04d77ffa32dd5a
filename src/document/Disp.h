// TfrmDisp: the image window, an MDI child that shows one capture at its natural size over
// the configured background, scrolls by the wheel, and asks before an unsaved capture is
// thrown away. It never captures by itself: captures arrive through AssignCapture.
#pragma once

#include <QMdiSubWindow>

#include "document/DispImage.h"
#include "toolkit/Bitmap.h"

class QMessageBox;

namespace glimmo {

enum class TOverlayMode;

class TSaveDialogBtn;

// Which bar a wheel event moves: the horizontal bar only while the middle button alone is
// held, no key.
Qt::Orientation WheelBar(Qt::MouseButtons buttons, Qt::KeyboardModifiers keys);

// Wheel angles add up to a scroll distance of 50 pixels a notch (120 units). High-resolution
// wheels and touchpads send a notch in parts; the parts add up to no more than the notch.
class TWheelDistance {
  public:
    // The pixels to scroll for this much more angle (a negative angle, wheel down, scrolls
    // forwards); what is left of a pixel counts with the next event.
    int Add(int angle);

  private:
    int remainder_ = 0;  // in 120ths of a pixel
};

// The two values of an image window's unsaved-capture flag, its Tag.
inline constexpr int CaptureUnsaved = 1;
inline constexpr int CaptureSaved = 0;

class TfrmDisp : public QMdiSubWindow {
    Q_OBJECT
  public:
    explicit TfrmDisp(QWidget* owner = nullptr);

    // The capture replaces the picture; the window then holds an unsaved capture. Pass
    // the capture with std::move: the window keeps its pixel memory instead of a copy.
    void AssignCapture(TBitmap bitmap);

    // The unsaved-capture flag: CaptureUnsaved while the capture still has to be saved,
    // otherwise CaptureSaved.
    int Tag() const { return imgDisp->Tag(); }
    void SetTag(int value);

    TColor BkColor() const { return scbDisp->Color(); }
    void SetBkColor(TColor color) { scbDisp->SetColor(color); }

    // The scrollable extent, one pixel more than the picture each way; 0 while empty.
    int HorzRange() const { return horzRange_; }
    int VertRange() const { return vertRange_; }

    // Capture operations: each waits (unless NoWait), obtains the pixels, puts them in this
    // window, and shows the frame again however it ends. ScreenCapture grabs the whole
    // screen or the foreground window; WindowCapture lets the user pick a window (or a
    // control) on the frozen screen, or a window in the desktop's own pick where it tells no
    // window places (KWin); BorderCapture lets the user drag a region.
    void ScreenCapture(bool foreground);
    void WindowCapture(bool control);
    void BorderCapture();

    // Saves the capture through the save dialog and then closes the window; false when the
    // user cancelled. Raises, naming the file, when the file could not be written: the
    // capture then stays unsaved and the window open.
    bool SaveImage();
    // Puts the capture on the clipboard at 1, 4, 8 or 24 bits; raises on failure.
    void CopyToClipboard(int depth);
    // The save dialog's extra button: the options dialog on the chosen file type's page.
    void dlgSaveClick();

    // Whether the window may close now; asks about an unsaved capture.
    bool FormCloseQuery();
    // Releases the picture once the close goes ahead.
    void FormClose();

    TScrollBox* scbDisp;
    TImage* imgDisp;
    TSaveDialogBtn* dlgSave;

  signals:
    // The flag changed or a capture arrived: the frame re-evaluates its save and copy commands.
    void TagChanged();

  protected:
    void closeEvent(QCloseEvent* event) override;

  private:
    void setRanges(int horizontal, int vertical);
    void moveBar(Qt::Orientation bar, int pixels);
    void captureFromOverlay(TOverlayMode mode);
    void pickedWindowCapture();

    TWheelDistance vertWheel_, horzWheel_;
    int horzRange_ = 0;
    int vertRange_ = 0;
};

}  // namespace glimmo
