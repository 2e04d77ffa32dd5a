// Finding the accessibility bus without starting anything: no service is activated, and a
// session bus that is not running is not auto-launched (libdbus would start one for an
// unset address), so the user's desktop is as it was after a pick.
#include "platform/AtspiBus.h"

#include <QAtomicInteger>
#include <QDBusMessage>
#include <QFileInfo>

namespace glimmo {
namespace {

const QString LauncherName = QStringLiteral("org.a11y.Bus");

QString NextConnectionName() {
    static QAtomicInteger<int> count;
    return QStringLiteral("glimmo-accessibility-%1").arg(count.fetchAndAddRelaxed(1));
}

// The running session bus, or nothing where none is known.
std::optional<QString> SessionBusAddress() {
    const QString address = qEnvironmentVariable("DBUS_SESSION_BUS_ADDRESS");
    if (!address.isEmpty()) return address;
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    const QString socket = runtime + QStringLiteral("/bus");
    if (!runtime.isEmpty() && QFileInfo(socket).exists())
        return QStringLiteral("unix:path=") + socket;
    return std::nullopt;
}

std::optional<QDBusMessage> Ask(const QDBusConnection& bus, QDBusMessage call) {
    call.setAutoStartService(false);
    QDBusMessage reply = bus.call(call, QDBus::Block, AccessibilityCallLimitMs);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().size() != 1)
        return std::nullopt;
    return reply;
}

// The launcher's answer, where it has an owner already.
std::optional<QString> LauncherAddress() {
    const auto session = SessionBusAddress();
    if (!session) return std::nullopt;
    const QString name = NextConnectionName();
    std::optional<QString> address;
    {
        const QDBusConnection bus = QDBusConnection::connectToBus(*session, name);
        QDBusMessage owned = QDBusMessage::createMethodCall(
            QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
            QStringLiteral("org.freedesktop.DBus"), QStringLiteral("NameHasOwner"));
        owned << LauncherName;
        const auto hasOwner = bus.isConnected() ? Ask(bus, owned) : std::nullopt;
        if (hasOwner && hasOwner->arguments().front().toBool()) {
            const auto reply = Ask(
                bus, QDBusMessage::createMethodCall(LauncherName, QStringLiteral("/org/a11y/bus"),
                                                    LauncherName, QStringLiteral("GetAddress")));
            if (reply && reply->signature() == QLatin1String("s"))
                address = reply->arguments().front().toString();
        }
    }
    QDBusConnection::disconnectFromBus(name);
    if (address && address->isEmpty()) return std::nullopt;
    return address;
}

}  // namespace

std::optional<QDBusConnection> ConnectAccessibilityBus() {
    std::optional<QString> address;
    const QString given = qEnvironmentVariable("AT_SPI_BUS_ADDRESS");
    if (!given.isEmpty())
        address = given;
    else
        address = LauncherAddress();
    if (!address) return std::nullopt;
    const QString name = NextConnectionName();
    QDBusConnection bus = QDBusConnection::connectToBus(*address, name);
    if (bus.isConnected()) return bus;
    QDBusConnection::disconnectFromBus(name);
    return std::nullopt;
}

}  // namespace glimmo
