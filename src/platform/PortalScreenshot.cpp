// The portal answers a Screenshot call with a request object and, later, a Response
// signal naming a file with the shot: the subscription comes first, the shot's file is
// read and removed, and the desktop's own layout is learnt from the shot's size.
#include "platform/PortalScreenshot.h"

#include <unistd.h>

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>

#include "platform/DBusPeers.h"
#include "platform/ImageBitmap.h"
#include "platform/PortalRequest.h"
#include "platform/ShotFile.h"
#include "platform/WholeDesktopSource.h"

namespace glimmo {

const char* const PortalRefusedReason =
    "デスクトップが画面の取り込みを許可しませんでした (確認で拒否されたか、取り消されました)。"
    "もう一度取り込み、スクリーンショットの許可を求める確認が出たら「許可」を選んでください。"
    "確認が出ない場合は、デスクトップの設定 (GNOME では「設定」の「アプリ」や「プライバシー」) で"
    "スクリーンショットの許可を与えてください。";
const char* const PortalNoCursorReason =
    "このデスクトップ (デスクトップポータル経由) ではマウスカーソルを含めて取り込めません。"
    "「マウスカーソルもキャプチャーする」(コマンドラインでは --cursor) "
    "を外して取り込んでください。";

namespace {

const QString Service = QStringLiteral("org.freedesktop.portal.Desktop");
const QString Path = QStringLiteral("/org/freedesktop/portal/desktop");
const QString Interface = QStringLiteral("org.freedesktop.portal.Screenshot");
// Long enough for the portal to be started by the bus on first use.
const int ProbeLimitMs = 5000;

std::string timedOutReason(int limitMs) {
    return NoPictureInTime("デスクトップポータル", limitMs) +
           "許可を求める確認が出ていたら答えてから、もう一度取り込んでください。";
}

class TPortalScreenshot final : public TWholeDesktopSource {
  public:
    explicit TPortalScreenshot(int answerLimitMs) : limitMs_(answerLimitMs) {}

    std::string Name() const override { return "portal"; }
    bool DrawsCursor() const override { return false; }
    // A picture without the cursor that was asked for would be the wrong picture.
    std::unique_ptr<TBitmap> Grab(const TRect& area, bool withCursor) override {
        if (withCursor) throw ECaptureUnavailable(PortalNoCursorReason);
        return TWholeDesktopSource::Grab(area, false);
    }

  protected:
    std::unique_ptr<TBitmap> CaptureDesktop(bool withCursor) override;

  private:
    QString nextToken() { return QStringLiteral("glimmo%1_%2").arg(::getpid()).arg(++requests_); }

    int limitMs_;
    int requests_ = 0;
};

std::unique_ptr<TBitmap> TPortalScreenshot::CaptureDesktop(bool /*withCursor*/) {
    const QDeadlineTimer deadline(limitMs_);
    QDBusConnection bus = QDBusConnection::sessionBus();
    const QString token = nextToken();
    TPortalRequest request(bus, Service, PortalRequestPath(bus.baseService(), token));
    QDBusMessage call =
        QDBusMessage::createMethodCall(Service, Path, Interface, QStringLiteral("Screenshot"));
    call << QString()
         << QVariantMap{{QStringLiteral("handle_token"), token},
                        {QStringLiteral("interactive"), false},
                        {QStringLiteral("modal"), false}};
    const QDBusMessage handle = bus.call(call, QDBus::Block, limitMs_);
    RaiseOnErrorReply(handle, timedOutReason(limitMs_),
                      "デスクトップポータルが画面を渡しませんでした: ");
    if (handle.signature() == QLatin1String("o"))
        request.Follow(handle.arguments().constFirst().value<QDBusObjectPath>().path());
    const auto response = request.Wait(deadline);
    if (!response) {
        request.Close();
        throw ECaptureUnavailable(timedOutReason(limitMs_));
    }
    if (response->Code == 1) throw ECaptureUnavailable(PortalRefusedReason);
    if (response->Code != 0)
        throw ECaptureUnavailable(
            "デスクトップポータルが画面の取り込みを途中で終えました。もう一度取り込んでください。");
    return BitmapFromImage(
        ReadAndRemoveShot(response->Results.value(QStringLiteral("uri")).toString()));
}

}  // namespace

std::unique_ptr<TScreenSource> ProbePortalScreenshot(int answerLimitMs) {
    const QDBusConnection bus = QDBusConnection::sessionBus();
    if (!NameHasOwner(bus, Service) && !NameIsActivatable(bus, Service)) return nullptr;
    if (!ReadProperty(bus, Service, Path, Interface, QStringLiteral("version"), ProbeLimitMs))
        return nullptr;
    return std::make_unique<TPortalScreenshot>(answerLimitMs);
}

std::unique_ptr<TScreenSource> ProbePortalScreenshot() {
    // The first shot may wait for the user's answer to the permission question.
    return ProbePortalScreenshot(30000);
}

}  // namespace glimmo
