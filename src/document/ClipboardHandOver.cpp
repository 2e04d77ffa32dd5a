#include "document/ClipboardHandOver.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QGuiApplication>
#include <QSocketNotifier>
#include <QTimer>
#include <QtDebug>

#include "document/ClipboardDIB.h"
#include "platform/XcbHandles.h"

namespace glimmo {
namespace {

// However busy the manager keeps us, the program ends after this.
constexpr int TotalLimitMs = 120000;

xcb_window_t selectionOwner(xcb_connection_t* connection, xcb_atom_t selection) {
    TXcbReply<xcb_get_selection_owner_reply_t> reply(xcb_get_selection_owner_reply(
        connection, xcb_get_selection_owner(connection, selection), nullptr));
    return reply ? reply->owner : XCB_NONE;
}

// The manager's answer arrives on a connection of our own, so that Qt's connection goes
// on serving the manager's requests in the ordinary event loop meanwhile.
class THandOver {
  public:
    THandOver(xcb_connection_t* connection, xcb_window_t requestor)
        : connection_(connection), requestor_(requestor) {}

    THandOverResult Run(xcb_atom_t manager, xcb_atom_t target, xcb_atom_t property,
                        int idleLimitMs) {
        // No property on our window: the manager saves every target we offer.
        xcb_convert_selection(connection_, requestor_, manager, target, property, XCB_CURRENT_TIME);
        xcb_flush(connection_);
        QEventLoop loop;
        QSocketNotifier readable(xcb_get_file_descriptor(connection_), QSocketNotifier::Read);
        QTimer tick;
        QElapsedTimer idle, total;
        idle.start();
        total.start();
        unsigned long requests = ClipboardRequestCount();
        auto check = [&] {
            if (answered()) return loop.quit();
            if (ClipboardRequestCount() != requests) {
                requests = ClipboardRequestCount();
                idle.restart();
            }
            if (idle.elapsed() > idleLimitMs || total.elapsed() > TotalLimitMs) loop.quit();
        };
        QObject::connect(&readable, &QSocketNotifier::activated, &loop, check);
        QObject::connect(&tick, &QTimer::timeout, &loop, check);
        tick.start(20);
        loop.exec(QEventLoop::ExcludeUserInputEvents);
        if (!answered_) return THandOverResult::TimedOut;
        return saved_ ? THandOverResult::Saved : THandOverResult::Refused;
    }

  private:
    bool answered() {
        while (TXcbReply<xcb_generic_event_t> event{xcb_poll_for_event(connection_)}) {
            if ((event->response_type & 0x7F) != XCB_SELECTION_NOTIFY) continue;
            auto* notify = reinterpret_cast<xcb_selection_notify_event_t*>(event.get());
            if (notify->requestor != requestor_) continue;
            answered_ = true;
            saved_ = notify->property != XCB_NONE;
        }
        return answered_;
    }

    xcb_connection_t* connection_;
    xcb_window_t requestor_;
    bool answered_ = false;
    bool saved_ = false;
};

void handOverAtExit() {
    switch (HandOverClipboard()) {
        case THandOverResult::Refused:
        case THandOverResult::TimedOut:
            // Nobody keeps the picture; without this, Qt would ask the same manager again
            // and wait another 5 s before the program could end.
            qWarning("Glimmo: the clipboard manager did not keep the copied picture");
            QGuiApplication::clipboard()->clear(QClipboard::Clipboard);
            break;
        default:
            break;
    }
}

// The manager takes the selection over after saving; once Qt has heard so, its own
// hand-over at shutdown has nothing left to do and does not ask the manager a second time.
void awaitManagerOwnership() {
    QElapsedTimer wait;
    wait.start();
    while (QGuiApplication::clipboard()->ownsClipboard() && wait.elapsed() < 1000)
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents, 10);
}

}  // namespace

THandOverResult HandOverClipboard(int idleLimitMs) {
    if (QGuiApplication::platformName() != QLatin1String("xcb") ||
        !QGuiApplication::clipboard()->ownsClipboard())
        return THandOverResult::NotOwner;
    int screenNumber = 0;
    TXcbConnection connection(xcb_connect(nullptr, &screenNumber));
    if (xcb_connection_has_error(connection.get())) return THandOverResult::NoManager;
    const xcb_atom_t manager = InternAtom(connection.get(), "CLIPBOARD_MANAGER");
    if (manager == XCB_ATOM_NONE || selectionOwner(connection.get(), manager) == XCB_NONE)
        return THandOverResult::NoManager;
    const xcb_screen_t* screen = ScreenOf(connection.get(), screenNumber);
    if (!screen) return THandOverResult::NoManager;  // xcb_connect refuses such a display
    const xcb_window_t requestor = xcb_generate_id(connection.get());
    xcb_create_window(connection.get(), 0, requestor, screen->root, 0, 0, 1, 1, 0,
                      XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, 0, nullptr);
    THandOver handOver(connection.get(), requestor);
    const THandOverResult result =
        handOver.Run(manager, InternAtom(connection.get(), "SAVE_TARGETS"),
                     InternAtom(connection.get(), "GLIMMO_SAVE_TARGETS"), idleLimitMs);
    if (result == THandOverResult::Saved) awaitManagerOwnership();
    return result;
}

void WatchClipboardHandOver() {
    static bool watching = false;
    if (watching || !qApp) return;
    watching = true;
    QObject::connect(qApp, &QCoreApplication::aboutToQuit, qApp, handOverAtExit);
}

}  // namespace glimmo
