// The X11 clipboard manager exchange (the freedesktop CLIPBOARD_MANAGER / SAVE_TARGETS
// convention): the manager converts every target we offer and then owns the clipboard.
#include <QElapsedTimer>
#include <QEventLoop>
#include <QSocketNotifier>
#include <QTimer>

#include "platform/XcbWindowSystem.h"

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
                        const std::function<unsigned long()>& servedRequests, int idleLimitMs) {
        // No property on our window: the manager saves every target we offer.
        xcb_convert_selection(connection_, requestor_, manager, target, property, XCB_CURRENT_TIME);
        xcb_flush(connection_);
        QEventLoop loop;
        QSocketNotifier readable(xcb_get_file_descriptor(connection_), QSocketNotifier::Read);
        QTimer tick;
        QElapsedTimer idle, total;
        idle.start();
        total.start();
        unsigned long requests = servedRequests();
        auto check = [&] {
            if (answered()) return loop.quit();
            if (servedRequests() != requests) {
                requests = servedRequests();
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

}  // namespace

THandOverResult TXcbWindowSystem::SaveClipboard(
    const std::function<unsigned long()>& servedRequests, int idleLimitMs) {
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
    return handOver.Run(manager, InternAtom(connection.get(), "SAVE_TARGETS"),
                        InternAtom(connection.get(), "GLIMMO_SAVE_TARGETS"), servedRequests,
                        idleLimitMs);
}

}  // namespace glimmo
