// KWin writes the pixels into a pipe that it gets with each call, after (or while) it
// answers with their size and format. The workspace is asked for as a whole at native
// resolution, so the picture holds every output's device pixels.
#include "platform/KWinScreenShot.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <optional>

#include "platform/DBusPeers.h"
#include "platform/PipedCall.h"
#include "platform/RawPixels.h"
#include "platform/WholeDesktopSource.h"
#include "toolkit/Limits.h"

namespace glimmo {

const char* const KWinRefusedReason =
    "KWin が画面の取り込みを許可しませんでした。KDE Plasma では、KWin のスクリーンショット"
    "機能を名乗る .desktop ファイルがインストールされたプログラムだけが画面を取り込めます。"
    "Glimmo のソースフォルダーで make install を実行して Glimmo の .desktop ファイルと"
    "プログラムをインストールし、インストールした glimmo を起動してください。";

namespace {

const QString Service = QStringLiteral("org.kde.KWin");
const QString Path = QStringLiteral("/org/kde/KWin/ScreenShot2");
const QString Interface = QStringLiteral("org.kde.KWin.ScreenShot2");
const QString NoAuthorized = QStringLiteral("org.kde.KWin.ScreenShot2.Error.NoAuthorized");
const QString Cancelled = QStringLiteral("org.kde.KWin.ScreenShot2.Error.Cancelled");
const int ProbeLimitMs = 2000;
// KWin's own pick waits for the user's click or Escape.
const int PickLimitMs = 10 * 60 * 1000;
const uint PickWindow = 0;  // CaptureInteractive's kind: a window, not a screen
// The largest picture allowed, at 8 bytes a pixel (the widest QImage formats).
const qsizetype MaxPixelBytes = qsizetype(PictureLimits.maxPixels) * 8;

std::string timedOutReason(int limitMs) {
    return NoPictureInTime("KWin", limitMs) + "もう一度取り込んでください。";
}

class TKWinScreenShot final : public TWholeDesktopSource {
  public:
    explicit TKWinScreenShot(int answerLimitMs) : limitMs_(answerLimitMs) {}

    std::string Name() const override { return "KWin"; }
    bool DrawsCursor() const override { return true; }
    bool HasActiveWindow() const override { return true; }
    std::unique_ptr<TBitmap> GrabActiveWindow(bool withCursor) override {
        return capture(QStringLiteral("CaptureActiveWindow"), withCursor);
    }
    bool PicksWindows() const override { return true; }
    std::unique_ptr<TBitmap> GrabPickedWindow(bool withCursor) override {
        return capture(QStringLiteral("CaptureInteractive"), withCursor, PickWindow);
    }

  protected:
    std::unique_ptr<TBitmap> CaptureDesktop(bool withCursor) override {
        return capture(QStringLiteral("CaptureWorkspace"), withCursor);
    }

  private:
    // Null only where the user cancelled KWin's pick.
    std::unique_ptr<TBitmap> capture(const QString& method, bool withCursor,
                                     std::optional<uint> pickKind = std::nullopt);
    QVariantMap attributesOf(const QDBusMessage& reply) const;

    int limitMs_;
};

std::unique_ptr<TBitmap> TKWinScreenShot::capture(const QString& method, bool withCursor,
                                                  std::optional<uint> pickKind) {
    QDBusMessage call = QDBusMessage::createMethodCall(Service, Path, Interface, method);
    if (pickKind) call << *pickKind;
    // The window frame belongs to a window's picture, as on X11.
    call << QVariantMap{{QStringLiteral("include-cursor"), withCursor},
                        {QStringLiteral("include-decoration"), true},
                        {QStringLiteral("native-resolution"), true}};
    const int limitMs = pickKind ? PickLimitMs : limitMs_;
    const TPipedReply answer =
        CallWithPipe(QDBusConnection::sessionBus(), call, limitMs, MaxPixelBytes);
    if (pickKind && answer.Reply.errorName() == Cancelled) return nullptr;
    const QVariantMap attributes = attributesOf(answer.Reply);
    if (answer.End == TPipeEnd::TimedOut) throw ECaptureUnavailable(timedOutReason(limitMs));
    if (answer.End == TPipeEnd::TooLong)
        throw EInvalidGraphic("KWin screenshot: more pixel data than a picture may hold");
    return BitmapFromRawPixels(attributes, answer.Data);
}

QVariantMap TKWinScreenShot::attributesOf(const QDBusMessage& reply) const {
    if (reply.errorName() == NoAuthorized) throw ECaptureUnavailable(KWinRefusedReason);
    RaiseOnErrorReply(reply, timedOutReason(limitMs_), "KWin が画面を渡しませんでした: ");
    if (reply.signature() != QLatin1String("a{sv}"))
        throw EInvalidGraphic("KWin screenshot: an answer without the picture's attributes");
    return qdbus_cast<QVariantMap>(reply.arguments().constFirst());
}

}  // namespace

std::unique_ptr<TScreenSource> ProbeKWinScreenShot(int answerLimitMs) {
    const QDBusConnection bus = QDBusConnection::sessionBus();
    if (!NameHasOwner(bus, Service)) return nullptr;
    if (!ReadProperty(bus, Service, Path, Interface, QStringLiteral("Version"), ProbeLimitMs))
        return nullptr;
    return std::make_unique<TKWinScreenShot>(answerLimitMs);
}

std::unique_ptr<TScreenSource> ProbeKWinScreenShot() {
    return ProbeKWinScreenShot(10000);
}

}  // namespace glimmo
