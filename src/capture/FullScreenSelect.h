// What the selection overlay does with the pointer and the keys, apart from the widget: it
// picks a window or control on the frozen screen, or follows a dragged region, keeps the
// shown picture with its inverting marks up to date and cuts out the chosen rectangle.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "capture/FullScreenWalk.h"
#include "toolkit/Bitmap.h"

namespace glimmo {

enum class TMouseButton { Left, Right, Middle };

// What the overlay window must do after an event.
enum class TOverlayVerdict { KeepOpen, ProcessMessages, Accept, Cancel };

inline constexpr int VK_ESCAPE = 27;
// A release closer than this to the press (in either direction) does not end a drag.
inline constexpr int MinimumDrag = 3;

class TScreenSelector {
  public:
    TScreenSelector(std::unique_ptr<TBitmap> frozenScreen, bool regionMode,
                    std::vector<TWinRect> windowList);

    bool ControlMode = false;
    // Where programs describe the controls they draw, the control pick asks them.
    TControlLookup ControlAt;

    void MouseMove(TPoint point);
    TOverlayVerdict MouseDown(TMouseButton button, TPoint point);
    TOverlayVerdict MouseUp(TMouseButton button, TPoint point);
    TOverlayVerdict Click();
    // Escape is consumed (Key becomes 0) and cancels.
    TOverlayVerdict KeyUp(int& key);

    // The chosen rectangle of the frozen screen, clipped to it.
    std::unique_ptr<TBitmap> GetSelection() const;

    const TBitmap& FrozenScreen() const { return *frozen_; }
    // The frozen screen with the marks drawn on it: what the overlay shows.
    const TBitmap& Picture() const { return picture_; }
    // The part of Picture changed since the last call.
    TRect TakeChangedArea();

    bool RegionMode() const { return regionMode_; }
    bool Accepted() const { return accepted_; }
    bool Dragging() const { return dragging_; }
    TPoint TopLeft() const { return topLeft_; }
    TPoint BottomRight() const { return bottomRight_; }
    // The tooltip of the window under the pointer, every level named.
    const std::string& HintText() const { return tooltip_; }
    const std::vector<TWinRect>& WindowList() const { return windows_; }

  private:
    void PointAtWindow(TPoint point);
    TOverlayVerdict EndDrag(TPoint release);
    void Frame(TPoint a, TPoint b);
    void Band(TPoint a, TPoint b);
    void Touch(const TRect& rect);

    std::unique_ptr<TBitmap> frozen_;
    TBitmap picture_;
    bool regionMode_;
    std::vector<TWinRect> windows_;
    TPoint topLeft_, bottomRight_, oldTopLeft_, oldBottomRight_;
    bool dragging_ = false;
    bool accepted_ = false;
    std::string tooltip_;
    TRect changed_;
};

}  // namespace glimmo
