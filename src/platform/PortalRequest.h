// One request to the desktop portal. Its answer comes as a Response signal on an object of
// its own, whose path the caller computes from its bus name and a token of its choice, so
// the subscription is in place before the call that could answer at once.
#pragma once

#include <optional>

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDeadlineTimer>
#include <QObject>
#include <QVariantMap>

namespace glimmo {

struct TPortalResponse {
    uint Code = 2;  // 0 done, 1 cancelled by the user, 2 ended otherwise
    QVariantMap Results;
};

// The path of the request that the connection with UniqueName makes with HandleToken.
QString PortalRequestPath(const QString& uniqueName, const QString& handleToken);

class TPortalRequest : public QObject {
    Q_OBJECT

  public:
    // Listens to Service's Response signal on Path.
    TPortalRequest(const QDBusConnection& bus, const QString& service, const QString& path);
    ~TPortalRequest() override;
    TPortalRequest(const TPortalRequest&) = delete;
    TPortalRequest& operator=(const TPortalRequest&) = delete;

    // Also listens on the path that the portal gave back, where it is another (old portals).
    void Follow(const QString& path);
    // Runs the event loop, user input excluded, until the response or the deadline.
    std::optional<TPortalResponse> Wait(QDeadlineTimer deadline);
    // Asks the portal to drop the request (after a timeout); does not wait for it.
    void Close();

  signals:
    void answered();

  private slots:
    void responded(const QDBusMessage& message);

  private:
    void listen(const QString& path, bool on);

    QDBusConnection bus_;
    QString service_;
    QStringList paths_;
    std::optional<TPortalResponse> response_;
};

}  // namespace glimmo
