// What the D-Bus capture sources share: questions asked before relying on a desktop
// service (is the name served or startable, what does a property say; only a property
// read of an activatable name starts a service), and how a failed call reads for the user.
#pragma once

#include <optional>
#include <string>

#include <QDBusConnection>
#include <QDBusMessage>
#include <QString>
#include <QVariant>

namespace glimmo {

bool NameHasOwner(const QDBusConnection& bus, const QString& name);
bool NameIsActivatable(const QDBusConnection& bus, const QString& name);
// The property's value, or nothing when the call fails or takes longer than TimeoutMs.
std::optional<QVariant> ReadProperty(const QDBusConnection& bus, const QString& service,
                                     const QString& path, const QString& interface,
                                     const QString& property, int timeoutMs);

// For an error reply, raises ECaptureUnavailable: TimedOut where the call got no answer in
// time, else Failed followed by the service's own message.
void RaiseOnErrorReply(const QDBusMessage& reply, const std::string& timedOut,
                       const std::string& failed);
// "<who> が N 秒以内に画面を渡しませんでした。" for a time limit of LimitMs.
std::string NoPictureInTime(const char* who, int limitMs);

}  // namespace glimmo
