// The accessibility bus, where programs describe their controls to assistive technologies.
// It is used only where it runs already: the session bus is asked whether its launcher has
// an owner, never to start it, and accessibility is never switched on from here.
#pragma once

#include <QDBusConnection>
#include <optional>

namespace glimmo {

// Every call on these buses waits this long at most: a program that does not answer in a
// tenth of a second is taken for hung.
inline constexpr int AccessibilityCallLimitMs = 100;

// A new private connection to the running accessibility bus (AT_SPI_BUS_ADDRESS, else the
// address its launcher on the session bus gives), or nothing. Close it with
// QDBusConnection::disconnectFromBus(connection.name()).
std::optional<QDBusConnection> ConnectAccessibilityBus();

}  // namespace glimmo
