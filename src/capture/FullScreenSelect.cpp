/*
 * Turns overlay pointer and key events into a selection on a frozen screen copy: in window mode
 * each move hit-tests the window list and moves a double dotted frame, in region mode a left press
 * starts a rubber band that follows moves until release. Marks invert pixels on picture_, so each
 * old mark is drawn again to erase it before the new one, and Touch gathers what changed for
 * TakeChangedArea.
 */
#include "capture/FullScreenSelect.h"

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "capture/FullScreenDraw.h"
#include "capture/GrabWindow.h"
#include "toolkit/Exceptions.h"

namespace glimmo {

TScreenSelector::TScreenSelector(std::unique_ptr<TBitmap> frozenScreen, bool regionMode,
                                 std::vector<TWinRect> windowList)
    : frozen_(std::move(frozenScreen)), regionMode_(regionMode), windows_(std::move(windowList)) {
    Assert(frozen_ != nullptr, "TScreenSelector: no frozen screen");
    // Marks go on this copy so frozen_ keeps the unmarked pixels that GetSelection copies; (-1,
    // -1) tells MouseDown that no band is on the picture yet.
    picture_ = *frozen_;
    if (regionMode_) bottomRight_ = {-1, -1};
}

void TScreenSelector::Touch(const TRect& rect) {
    // Grows changed_ to the union of both rectangles; an empty rect adds nothing and an empty
    // changed_ is simply replaced.
    if (rect.Width() <= 0 || rect.Height() <= 0) return;
    if (changed_.Width() <= 0 || changed_.Height() <= 0) {
        changed_ = rect;
        return;
    }
    changed_ = {std::min(changed_.Left, rect.Left), std::min(changed_.Top, rect.Top),
                std::max(changed_.Right, rect.Right), std::max(changed_.Bottom, rect.Bottom)};
}

TRect TScreenSelector::TakeChangedArea() {
    return std::exchange(changed_, TRect{});
}

void TScreenSelector::Frame(TPoint a, TPoint b) {
    DrawWindowFrame(picture_, a, b);
    Touch({a.X, a.Y, b.X, b.Y});
}

void TScreenSelector::Band(TPoint a, TPoint b) {
    DrawBand(picture_, a, b);
    Touch(Spanned(a, b));
}

void TScreenSelector::PointAtWindow(TPoint point) {
    // Seeded with the current corners because HitTest leaves hit unchanged when no entry holds the
    // point, so the frame then stays where it was.
    TWindowHit hit{topLeft_, bottomRight_, ""};
    HitTest(windows_, -1, point, ControlMode, hit);
    if (ControlMode) AddDrawnControl(windows_, point, ControlAt, hit);
    topLeft_ = hit.TopLeft;
    bottomRight_ = hit.BottomRight;
    // With unchanged corners the erase and the redraw would cancel and wipe the shown frame, so
    // nothing is drawn and the tooltip stays.
    if (topLeft_ == oldTopLeft_ && bottomRight_ == oldBottomRight_) return;
    Frame(oldTopLeft_, oldBottomRight_);
    Frame(topLeft_, bottomRight_);
    tooltip_ = hit.HintText;
    oldTopLeft_ = topLeft_;
    oldBottomRight_ = bottomRight_;
}

void TScreenSelector::MouseMove(TPoint point) {
    if (!regionMode_) return PointAtWindow(point);
    if (!dragging_) return;
    Band(topLeft_, bottomRight_);
    bottomRight_ = point;
    Band(topLeft_, bottomRight_);
}

TOverlayVerdict TScreenSelector::MouseDown(TMouseButton button, TPoint point) {
    if (regionMode_ && button == TMouseButton::Left) {
        // A band from an earlier drag is still inverted on the picture; drawing it again erases
        // it.
        if (bottomRight_.X != -1 && bottomRight_.Y != -1) Band(topLeft_, bottomRight_);
        topLeft_ = bottomRight_ = point;
        dragging_ = true;
        return TOverlayVerdict::ProcessMessages;
    }
    if (button == TMouseButton::Right) {
        accepted_ = false;
        return TOverlayVerdict::Cancel;
    }
    // A click picks what is under the pointer even when the pointer has not moved yet.
    if (!regionMode_ && button == TMouseButton::Left) PointAtWindow(point);
    return TOverlayVerdict::KeepOpen;
}

TOverlayVerdict TScreenSelector::MouseUp(TMouseButton button, TPoint point) {
    if (!regionMode_ || button != TMouseButton::Left || !dragging_)
        return TOverlayVerdict::KeepOpen;
    dragging_ = false;
    // Measured against the last moved-to corner, not the release: press (10,10), last move (12,40)
    // gives dx 2 ≤ 3, so the drag ends unselected and its band stays until the next press erases
    // it.
    if (std::abs(topLeft_.X - bottomRight_.X) <= MinimumDrag ||
        std::abs(topLeft_.Y - bottomRight_.Y) <= MinimumDrag)
        return TOverlayVerdict::KeepOpen;
    return EndDrag(point);
}

// The region runs from the smaller to the larger press and release coordinate, both
// included, whichever way the drag went.
TOverlayVerdict TScreenSelector::EndDrag(TPoint release) {
    Band(topLeft_, bottomRight_);
    bottomRight_ = release;
    Band(topLeft_, bottomRight_);
    const TRect spanned = Spanned(topLeft_, bottomRight_);
    topLeft_ = {spanned.Left, spanned.Top};
    // Spanned leaves the larger corner exclusive, so adding 1 takes it in: press (50,20), release
    // (10,80) gives (10,20) to (51,81), 41 by 61 pixels.
    bottomRight_ = {spanned.Right + 1, spanned.Bottom + 1};
    accepted_ = true;
    return TOverlayVerdict::Accept;
}

TOverlayVerdict TScreenSelector::Click() {
    // Region selections end only through MouseUp.
    if (regionMode_) return TOverlayVerdict::KeepOpen;
    accepted_ = true;
    return TOverlayVerdict::Accept;
}

TOverlayVerdict TScreenSelector::KeyUp(int& key) {
    if (key != VK_ESCAPE) return TOverlayVerdict::KeepOpen;
    key = 0;
    accepted_ = false;
    return TOverlayVerdict::Cancel;
}

std::unique_ptr<TBitmap> TScreenSelector::GetSelection() const {
    const TRect frozenRect{0, 0, frozen_->Width(), frozen_->Height()};
    const auto area = ClipToScreen(Spanned(topLeft_, bottomRight_), frozenRect);
    auto result = std::make_unique<TBitmap>(0, 0, frozen_->PixelFormat());
    // No overlap yields a 0 by 0 bitmap of the frozen format, not null.
    if (!area) return result;
    result->SetSize(area->Width(), area->Height());
    // At 32 storage bits, 4 bytes per pixel, Left 10 starts each copied row 40 bytes in.
    const int bytes = StorageBits(frozen_->PixelFormat()) / 8;
    for (int y = 0; y < area->Height(); ++y)
        std::memcpy(result->ScanLine(y),
                    frozen_->ScanLine(area->Top + y) + ptrdiff_t{area->Left} * bytes,
                    static_cast<size_t>(area->Width()) * bytes);
    return result;
}

}  // namespace glimmo
