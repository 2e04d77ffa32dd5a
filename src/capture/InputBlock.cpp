/*
 * Swallows user input through application-wide event filters: TInputBlock drops every input event
 * from construction to destruction, and its destructor may leave a TClickTail that keeps dropping
 * clicks on the stepped-aside window for the rest of the double-click interval, then deletes
 * itself by timer.
 */
#include "capture/InputBlock.h"

#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QStyleHints>
#include <QTimer>
#include <new>

namespace glimmo {

namespace {

// Paint, mouse-move and timer events are not listed, so windows repaint and the pointer moves
// while input is blocked.
bool isUserInput(QEvent::Type type) {
    switch (type) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::ShortcutOverride:
        case QEvent::Shortcut:
        case QEvent::Wheel:
        case QEvent::TouchBegin:
        case QEvent::TouchUpdate:
        case QEvent::TouchEnd:
        case QEvent::ContextMenu:
            return true;
        default:
            return false;
    }
}

bool isClick(QEvent::Type type) {
    return type == QEvent::MouseButtonPress || type == QEvent::MouseButtonRelease ||
           type == QEvent::MouseButtonDblClick;
}

// Swallows the clicks on one window for a while after the block ended, then goes.
class TClickTail : public QObject {
  public:
    TClickTail(QWidget* window, int milliseconds) : window_(window) {
        QCoreApplication::instance()->installEventFilter(this);
        QTimer::singleShot(milliseconds, this, &QObject::deleteLater);
    }
    ~TClickTail() override { QCoreApplication::instance()->removeEventFilter(this); }
    TClickTail(const TClickTail&) = delete;
    TClickTail& operator=(const TClickTail&) = delete;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // Once the window is destroyed the QPointer reads null and everything passes; otherwise
        // only clicks on widgets inside that window are dropped.
        if (!isClick(event->type()) || !watched->isWidgetType() || window_.isNull()) return false;
        return static_cast<QWidget*>(watched)->window() == window_;
    }

  private:
    QPointer<QWidget> window_;
};

int doubleClickInterval() {
    return QGuiApplication::styleHints()->mouseDoubleClickInterval();
}

}  // namespace

TInputBlock::TInputBlock(QWidget* steppingAside) : steppingAside_(steppingAside) {
    began_.start();
    QCoreApplication::instance()->installEventFilter(this);
}

TInputBlock::~TInputBlock() {
    QCoreApplication::instance()->removeEventFilter(this);
    // Interval 400 ms and a block begun 150 ms ago leave 250 ms of swallowed clicks; a block that
    // outlasted the interval leaves no tail.
    const qint64 left = doubleClickInterval() - began_.elapsed();
    if (!steppingAside_ || left <= 0) return;
    try {
        new TClickTail(steppingAside_, static_cast<int>(left));  // deletes itself
    } catch (const std::bad_alloc&) {
        // Without memory for the tail the clicks go through, as before a capture.
    }
}

bool TInputBlock::eventFilter(QObject*, QEvent* event) {
    // Returning true drops the event for every object in the application.
    return isUserInput(event->type());
}

}  // namespace glimmo
