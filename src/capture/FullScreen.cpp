#include "capture/FullScreen.h"

#include <QCoreApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>
#include <QWindow>
#include <QtMath>
#include <cstdlib>
#include <optional>
#include <utility>

#include "capture/GrabWindow.h"
#include "capture/Zoom.h"
#include "controls/PlainText.h"
#include "toolkit/Exceptions.h"

namespace glimmo {

namespace {

std::unique_ptr<TScreenSelector> FreezeScreen(const TOverlayOptions& options, const TRect& screen) {
    const TWindowSystemFeatures features = EnsureCanGrab(WindowSystem());
    if (options.Mode != TOverlayMode::Region && !features.HasWindowList())
        throw ECaptureUnavailable(features.WindowListMissing);
    auto frozen = GrabWindow(false, options.MouseCapture);
    if (!frozen) throw EOutOfResources("TfrmScreen: the screen could not be read");
    const bool regionMode = options.Mode == TOverlayMode::Region;
    std::vector<TWinRect> windows;
    if (!regionMode)
        windows = BuildWindowList(WindowSystem(), options.Mode == TOverlayMode::Control);
    // The overlay and its picture start at the primary screen's corner, which on a display
    // split into monitors need not be the root's: the windows move into picture coordinates.
    for (TWinRect& window : windows)
        window.Rect = {window.Rect.Left - screen.Left, window.Rect.Top - screen.Top,
                       window.Rect.Right - screen.Left, window.Rect.Bottom - screen.Top};
    auto selector =
        std::make_unique<TScreenSelector>(std::move(frozen), regionMode, std::move(windows));
    selector->ControlMode = options.Mode == TOverlayMode::Control;
    return selector;
}

QImage View(const TBitmap& bitmap) {
    const auto format =
        bitmap.PixelFormat() == pf16bit ? QImage::Format_RGB16 : QImage::Format_RGB32;
    return QImage(bitmap.Bits(), bitmap.Width(), bitmap.Height(), bitmap.BytesPerLine(), format);
}

// Qt places widgets in device-independent units; everything the overlay computes is in
// screen pixels, whatever scale the desktop runs at. On a scaled desktop Qt hands over
// positions already rounded to its units, which loses a screen pixel now and then: the
// pointer's own position is taken instead while it is still where the event says.
TPoint At(const QMouseEvent* event, qreal ratio, const TRect& screen) {
    const QPointF scaled = event->position() * ratio;
    const TPoint fromEvent{qRound(scaled.x()), qRound(scaled.y())};
    if (ratio == 1.0) return fromEvent;
    TPoint pointer = WindowSystem().PointerPosition();
    pointer = {pointer.X - screen.Left, pointer.Y - screen.Top};
    const bool same = std::abs(pointer.X - fromEvent.X) <= qCeil(ratio) &&
                      std::abs(pointer.Y - fromEvent.Y) <= qCeil(ratio);
    return same ? pointer : fromEvent;
}

QRect Units(const TRect& pixels, qreal ratio) {
    return QRectF(pixels.Left / ratio, pixels.Top / ratio, pixels.Width() / ratio,
                  pixels.Height() / ratio)
        .toAlignedRect();
}

std::optional<TMouseButton> ButtonOf(const QMouseEvent* event) {
    switch (event->button()) {
        case Qt::LeftButton:
            return TMouseButton::Left;
        case Qt::RightButton:
            return TMouseButton::Right;
        case Qt::MiddleButton:
            return TMouseButton::Middle;
        default:
            return std::nullopt;
    }
}

// A Wayland client cannot place its windows: the overlay asks to be full screen instead.
bool OnWayland() {
    return QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
}

// On X11 the overlay bypasses the window manager: a window manager stacks the windows it
// manages below those that bypass it (notification popups, menus), which would stay over
// the overlay, unpickable; a window mapped without it goes on top of all of them.
Qt::WindowFlags OverlayFlags() {
    Qt::WindowFlags flags = Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint;
    if (QGuiApplication::platformName() == QLatin1String("xcb"))
        flags |= Qt::X11BypassWindowManagerHint;
    return flags;
}

}  // namespace

TfrmScreen::TfrmScreen(const TOverlayOptions& options, QWidget* owner)
    : QDialog(owner, OverlayFlags()),
      options_(options),
      screen_(WindowSystem().ScreenRect()),
      selector_(FreezeScreen(options_, screen_)) {
    if (options_.Mode == TOverlayMode::Control) AskControls();
    setObjectName("frmScreen");
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMouseTracking(true);
    setCursor(Qt::ArrowCursor);
    if (OnWayland())
        setWindowState(Qt::WindowFullScreen);
    else
        setGeometry(Units(screen_, devicePixelRatioF()));
    hintTimer_.setInterval(1000);
    connect(&hintTimer_, &QTimer::timeout, this, &TfrmScreen::OverlayHintHandler);
}

// The finder speaks screen coordinates; the pick, those of the picture.
void TfrmScreen::AskControls() {
    controls_ = WindowSystem().ControlFinder();
    if (!controls_) return;
    selector_->ControlAt = [this](TWindowHandle window, TPoint point) {
        auto control =
            controls_->ControlAt(window, {point.X + screen_.Left, point.Y + screen_.Top});
        if (control)
            control->Rect = {control->Rect.Left - screen_.Left, control->Rect.Top - screen_.Top,
                             control->Rect.Right - screen_.Left,
                             control->Rect.Bottom - screen_.Top};
        return control;
    };
}

TfrmScreen::~TfrmScreen() {
    hintTimer_.stop();
    QToolTip::hideText();
}

void TfrmScreen::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    FormShow();
}

void TfrmScreen::FormShow() {
    raise();
    activateWindow();
    // Without a window manager to give it the keyboard, the overlay holds it itself once
    // it has the focus, so that Escape reaches it whatever window appears meanwhile.
    if (QWindow* window = windowHandle();
        window && (windowFlags() & Qt::X11BypassWindowManagerHint))
        connect(window, &QWindow::activeChanged, this, [window] {
            if (window->isActive()) window->setKeyboardGrabEnabled(true);
        });
    if (RegionMode() && !zoom_) {
        zoom_ = new TfrmZoom(this, selector_->FrozenScreen());
        zoom_->show();
    }
    if (!RegionMode() && options_.ShowHint) hintTimer_.start();
}

void TfrmScreen::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    const QRect area = event->rect();
    if (devicePixelRatioF() == 1.0) {
        painter.drawImage(area.topLeft(), View(selector_->Picture()), area);
        return;
    }
    // One picture pixel to one screen pixel on a scaled desktop as well.
    QImage view = View(selector_->Picture());
    view.setDevicePixelRatio(devicePixelRatioF());
    painter.setClipRect(area);
    painter.drawImage(QPointF(0, 0), view);
}

void TfrmScreen::Repaint() {
    const TRect changed = selector_->TakeChangedArea();
    if (changed.Width() > 0 && changed.Height() > 0)
        update(Units(changed, devicePixelRatioF()).adjusted(-1, -1, 1, 1));
}

void TfrmScreen::Apply(TOverlayVerdict verdict) {
    Repaint();
    switch (verdict) {
        case TOverlayVerdict::Accept:
            accept();
            break;
        case TOverlayVerdict::Cancel:
            reject();
            break;
        case TOverlayVerdict::ProcessMessages:
            QCoreApplication::processEvents();
            break;
        case TOverlayVerdict::KeepOpen:
            break;
    }
}

void TfrmScreen::imgScreenMouseMove(TPoint point) {
    selector_->MouseMove(point);
    Repaint();
    if (RegionMode()) {
        if (zoom_) {
            zoom_->AvoidPointer(point);
            zoom_->ZoomAt(point);
        }
    } else if (QString::fromStdString(selector_->HintText()) != shownHint_) {
        OverlayHintHandler();
    }
}

void TfrmScreen::imgScreenMouseDown(TMouseButton button, TPoint point) {
    Apply(selector_->MouseDown(button, point));
}

void TfrmScreen::imgScreenMouseUp(TMouseButton button, TPoint point) {
    Apply(selector_->MouseUp(button, point));
}

void TfrmScreen::imgScreenClick() {
    Apply(selector_->Click());
}

void TfrmScreen::FormKeyUp(int& key) {
    Apply(selector_->KeyUp(key));
}

// The tooltip sits at the pointer and shows the names of the window under it, anew every
// second while the pointer rests.
void TfrmScreen::OverlayHintHandler() {
    if (RegionMode() || !options_.ShowHint) return;
    shownHint_ = QString::fromStdString(selector_->HintText());
    // Qt keeps a tip that shows the same text where it is; tied to the one point under the
    // pointer, it is placed anew once the pointer has moved on.
    const QPoint pointer = QCursor::pos();
    QToolTip::showText(pointer, PlainTooltip(shownHint_), this,
                       QRect(mapFromGlobal(pointer), QSize(1, 1)));
}

// The compositor shows a Wayland window at some size of its own before it makes it full
// screen: positions on the overlay mean pixels of the frozen screen only once it covers it.
bool TfrmScreen::TakesInput() const {
    if (!OnWayland()) return true;
    return isFullScreen() &&
           std::abs(qRound(width() * devicePixelRatioF()) - screen_.Width()) <= 1 &&
           std::abs(qRound(height() * devicePixelRatioF()) - screen_.Height()) <= 1;
}

void TfrmScreen::mouseMoveEvent(QMouseEvent* event) {
    if (!TakesInput()) return;
    imgScreenMouseMove(At(event, devicePixelRatioF(), screen_));
}

void TfrmScreen::mousePressEvent(QMouseEvent* event) {
    const auto button = ButtonOf(event);
    if (!button || !TakesInput()) return;
    leftPressed_ = *button == TMouseButton::Left;
    imgScreenMouseDown(*button, At(event, devicePixelRatioF(), screen_));
}

void TfrmScreen::mouseReleaseEvent(QMouseEvent* event) {
    const auto button = ButtonOf(event);
    if (!button || !TakesInput()) return;
    imgScreenMouseUp(*button, At(event, devicePixelRatioF(), screen_));
    // A click is a press and a release of the left button, both on the overlay.
    if (*button == TMouseButton::Left && std::exchange(leftPressed_, false) && isVisible())
        imgScreenClick();
}

// Escape acts when it is released; its press must not end the dialog on its own.
void TfrmScreen::keyPressEvent(QKeyEvent* event) {
    event->accept();
}

void TfrmScreen::keyReleaseEvent(QKeyEvent* event) {
    int key = event->key() == Qt::Key_Escape ? VK_ESCAPE : 0;
    if (event->isAutoRepeat() || key == 0) return;
    FormKeyUp(key);
    event->accept();
}

}  // namespace glimmo
