// Outputs fitted to the whole-desktop picture, and grabs cut out of a fresh one.
#include "platform/WholeDesktopSource.h"

#include <cmath>

#include <QGuiApplication>
#include <QScreen>

#include "platform/ImageBitmap.h"

namespace glimmo {

// Without a Qt Gui application, or when Qt's screens do not fit the picture, the whole picture is
// one primary output named desktop. Otherwise each screen's logical geometry is scaled into
// picture pixels. For example, a logical union 2560 wide and a picture 3840 wide give a scale of
// 1.5, so a screen from x 1280 to 2560 maps to 1920–3840.
std::vector<TOutput> OutputsOfDesktop(int width, int height) {
    const std::vector<TOutput> whole{{"desktop", {0, 0, width, height}, true}};
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return whole;
    const QList<QScreen*> screens = QGuiApplication::screens();
    QRect logical;
    for (const QScreen* screen : screens) logical |= screen->geometry();
    if (logical.isEmpty()) return whole;
    // Qt gives logical coordinates; the compositor's picture holds the largest output
    // scale's device pixels, which need not be the integer ratio that Qt reports.
    const double scale = double(width) / logical.width();
    // If the height at the width's scale is off by more than one pixel, the layouts differ and the
    // whole picture is used instead of a per-screen split.
    if (std::abs(logical.height() * scale - height) > 1.0) return whole;
    // Offsets from the union's corner are scaled and rounded, then capped at the picture's edge so
    // that rounding never reaches past it. Right and bottom are passed as left + width and top +
    // height, which makes them exclusive edges.
    const auto place = [&](int logicalValue, int origin, int limit) {
        return std::min(limit, int(std::lround((logicalValue - origin) * scale)));
    };
    std::vector<TOutput> outputs;
    for (const QScreen* screen : screens) {
        const QRect g = screen->geometry();
        outputs.push_back(
            {screen->name().toStdString(),
             {place(g.left(), logical.left(), width), place(g.top(), logical.top(), height),
              place(g.left() + g.width(), logical.left(), width),
              place(g.top() + g.height(), logical.top(), height)},
             screen == QGuiApplication::primaryScreen()});
    }
    return outputs;
}

void TWholeDesktopSource::learnOutputs(const TBitmap& picture) {
    // Outputs are recomputed only when the picture's size differs from the last one.
    if (!outputs_.empty() && picture.Width() == width_ && picture.Height() == height_) return;
    width_ = picture.Width();
    height_ = picture.Height();
    outputs_ = OutputsOfDesktop(width_, height_);
}

std::vector<TOutput> TWholeDesktopSource::Outputs() {
    // The first call captures a picture only to learn its size.
    if (outputs_.empty()) learnOutputs(*CaptureDesktop(false));
    return outputs_;
}

std::unique_ptr<TBitmap> TWholeDesktopSource::Grab(const TRect& area, bool withCursor) {
    auto picture = CaptureDesktop(withCursor);
    learnOutputs(*picture);
    // A grab of the whole picture returns it without cropping.
    if (area == TRect{0, 0, width_, height_}) return picture;
    return CropBitmap(*picture, area);
}

}  // namespace glimmo
