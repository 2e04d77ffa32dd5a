// Session-bus questions asked before a desktop service is relied on.
#include "platform/DBusPeers.h"

#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusReply>
#include <QDBusVariant>

namespace glimmo {

bool NameHasOwner(const QDBusConnection& bus, const QString& name) {
    const QDBusConnectionInterface* daemon = bus.isConnected() ? bus.interface() : nullptr;
    return daemon && daemon->isServiceRegistered(name).value();
}

bool NameIsActivatable(const QDBusConnection& bus, const QString& name) {
    const QDBusConnectionInterface* daemon = bus.isConnected() ? bus.interface() : nullptr;
    return daemon && daemon->activatableServiceNames().value().contains(name);
}

std::optional<QVariant> ReadProperty(const QDBusConnection& bus, const QString& service,
                                     const QString& path, const QString& interface,
                                     const QString& property, int timeoutMs) {
    QDBusMessage get = QDBusMessage::createMethodCall(
        service, path, QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
    get << interface << property;
    const QDBusReply<QDBusVariant> reply = bus.call(get, QDBus::Block, timeoutMs);
    if (!reply.isValid()) return std::nullopt;
    return reply.value().variant();
}

}  // namespace glimmo
