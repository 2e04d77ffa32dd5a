// Session-bus questions asked before a desktop service is relied on.
#include "platform/DBusPeers.h"

#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusReply>
#include <QDBusVariant>

#include "platform/WindowSystem.h"

namespace glimmo {

bool NameHasOwner(const QDBusConnection& bus, const QString& name) {
    // A disconnected bus answers false without any call; a failed call also reads as false, since
    // an invalid QDBusReply yields a default value.
    const QDBusConnectionInterface* daemon = bus.isConnected() ? bus.interface() : nullptr;
    return daemon && daemon->isServiceRegistered(name).value();
}

bool NameIsActivatable(const QDBusConnection& bus, const QString& name) {
    // Asks the daemon for its whole list of activatable names and looks for an exact match.
    const QDBusConnectionInterface* daemon = bus.isConnected() ? bus.interface() : nullptr;
    return daemon && daemon->activatableServiceNames().value().contains(name);
}

std::optional<QVariant> ReadProperty(const QDBusConnection& bus, const QString& service,
                                     const QString& path, const QString& interface,
                                     const QString& property, int timeoutMs) {
    QDBusMessage get = QDBusMessage::createMethodCall(
        service, path, QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
    get << interface << property;
    // A timeout, an error answer or a reply that is not a single variant all leave the reply
    // invalid, giving nothing.
    const QDBusReply<QDBusVariant> reply = bus.call(get, QDBus::Block, timeoutMs);
    if (!reply.isValid()) return std::nullopt;
    return reply.value().variant();
}

void RaiseOnErrorReply(const QDBusMessage& reply, const std::string& timedOut,
                       const std::string& failed) {
    // Any reply other than an error passes without effect.
    if (reply.type() != QDBusMessage::ErrorMessage) return;
    const QDBusError::ErrorType error = QDBusError(reply).type();
    if (error == QDBusError::NoReply || error == QDBusError::Timeout)
        throw ECaptureUnavailable(timedOut);
    throw ECaptureUnavailable(failed + reply.errorMessage().toStdString());
}

std::string NoPictureInTime(const char* who, int limitMs) {
    // Seconds are rounded up: a limit of 1500 ms reads as 2, and 1000 ms as 1.
    return std::string(who) + " が " + std::to_string((limitMs + 999) / 1000) +
           " 秒以内に画面を渡しませんでした。";
}

}  // namespace glimmo
