// Questions to the session bus that the capture sources ask before they rely on a
// desktop service: is the name served (or startable), and what does a property say.
// None of them starts a service, except a property read of an activatable name.
#pragma once

#include <optional>

#include <QDBusConnection>
#include <QString>
#include <QVariant>

namespace glimmo {

bool NameHasOwner(const QDBusConnection& bus, const QString& name);
bool NameIsActivatable(const QDBusConnection& bus, const QString& name);
// The property's value, or nothing when the call fails or takes longer than TimeoutMs.
std::optional<QVariant> ReadProperty(const QDBusConnection& bus, const QString& service,
                                     const QString& path, const QString& interface,
                                     const QString& property, int timeoutMs);

}  // namespace glimmo
