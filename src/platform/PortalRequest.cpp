// Waiting for the portal's answer to one request, with a deadline.
#include "platform/PortalRequest.h"

#include <QDBusArgument>
#include <QDBusMetaType>
#include <QEventLoop>
#include <QTimer>

namespace glimmo {
namespace {

const QString RequestInterface = QStringLiteral("org.freedesktop.portal.Request");

}  // namespace

// For example, unique name ":1.42" with token "t1" gives
// "/org/freedesktop/portal/desktop/request/1_42/t1".
QString PortalRequestPath(const QString& uniqueName, const QString& handleToken) {
    QString sender = uniqueName.startsWith(u':') ? uniqueName.mid(1) : uniqueName;
    sender.replace(u'.', u'_');
    return QStringLiteral("/org/freedesktop/portal/desktop/request/") + sender + u'/' + handleToken;
}

TPortalRequest::TPortalRequest(const QDBusConnection& bus, const QString& service,
                               const QString& path)
    : bus_(bus), service_(service) {
    // Subscribing here, before the caller sends the request, means a Response sent at once is not
    // missed.
    Follow(path);
}

TPortalRequest::~TPortalRequest() {
    // Disconnects every path that Follow added, so no signal reaches a destroyed object.
    for (const QString& path : paths_) listen(path, false);
}

void TPortalRequest::listen(const QString& path, bool on) {
    const QString signal = QStringLiteral("Response");
    if (on)
        bus_.connect(service_, path, RequestInterface, signal, this, SLOT(responded(QDBusMessage)));
    else
        bus_.disconnect(service_, path, RequestInterface, signal, this,
                        SLOT(responded(QDBusMessage)));
}

void TPortalRequest::Follow(const QString& path) {
    // A repeated path is ignored, so it is subscribed once and Close sends to it once.
    if (paths_.contains(path)) return;
    paths_ << path;
    listen(path, true);
}

// A Response on any followed path ends the wait, and a later one overwrites the earlier.
void TPortalRequest::responded(const QDBusMessage& message) {
    const QList<QVariant> arguments = message.arguments();
    TPortalResponse response;
    // A malformed answer ends the request as "ended otherwise".
    if (message.signature() == QLatin1String("ua{sv}")) {
        response.Code = arguments.at(0).toUInt();
        response.Results = qdbus_cast<QVariantMap>(arguments.at(1));
    }
    response_ = response;
    emit answered();
}

std::optional<TPortalResponse> TPortalRequest::Wait(QDeadlineTimer deadline) {
    // Returns at once when already answered or past the deadline. Otherwise a nested event loop
    // runs until answered or the timer quits it. A timeout leaves response_ empty.
    if (!response_ && !deadline.hasExpired()) {
        QEventLoop loop;
        QTimer timer;
        timer.setSingleShot(true);
        connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
        connect(this, &TPortalRequest::answered, &loop, &QEventLoop::quit);
        timer.start(int(deadline.remainingTime()));
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    }
    return response_;
}

// Sends Close on every followed path without waiting for replies; any answer that arrives later
// still sets response_.
void TPortalRequest::Close() {
    for (const QString& path : paths_)
        bus_.send(QDBusMessage::createMethodCall(service_, path, RequestInterface,
                                                 QStringLiteral("Close")));
}

}  // namespace glimmo
