// A screen source whose compositor hands out the whole desktop in one picture (KWin's
// workspace capture, the desktop portal): every grab cuts its area out of a fresh picture,
// and the outputs are laid out to fit the picture's size.
#pragma once

#include <memory>
#include <vector>

#include "platform/WaylandSources.h"

namespace glimmo {

class TWholeDesktopSource : public TScreenSource {
  public:
    // Learnt from the first picture (a capture of its own when no grab came before).
    std::vector<TOutput> Outputs() override;
    std::unique_ptr<TBitmap> Grab(const TRect& area, bool withCursor) override;

  protected:
    // The whole desktop now, in device pixels, its top-left corner at (0, 0).
    virtual std::unique_ptr<TBitmap> CaptureDesktop(bool withCursor) = 0;

  private:
    void learnOutputs(const TBitmap& picture);

    std::vector<TOutput> outputs_;
    int width_ = 0, height_ = 0;
};

// The outputs of a desktop picture of Width x Height: Qt's screens scaled to fit it where
// the process has a QGuiApplication whose screens do, else one output the picture's size.
std::vector<TOutput> OutputsOfDesktop(int width, int height);

}  // namespace glimmo
