// Stand-ins for KWin's ScreenShot2 and the desktop portal's Screenshot on a test's private
// session bus. Each run serves one of them with one behaviour given on the command line,
// and writes one line per call it receives into a log file for the test to read.
#include <unistd.h>

#include <csignal>
#include <cstdio>

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusContext>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusUnixFileDescriptor>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTimer>

#include "FakeDesktopServices.h"
#include "FakePixels.h"

namespace glimmo {
namespace {

// name=value words of the command line, after the service's name.
QVariantMap settings;
// Set once from argv[2] in main, before any object is served.
QString logPath;

// Settings hold text. A missing name gives the fallback, and text that is not a number converts to
// 0. For example, "width=5" gives 5.
int number(const char* name, int fallback = 0) {
    return settings.value(QString::fromLatin1(name), fallback).toInt();
}
QString word(const char* name) {
    return settings.value(QString::fromLatin1(name)).toString();
}

// Reopens the file in append mode for each line, so every line is on disk by the time the test
// reads it. If the open fails, the line is dropped.
void logCall(const QString& line) {
    QFile log(logPath);
    if (log.open(QIODevice::Append)) log.write(line.toUtf8() + '\n');
}

// QVariantMap keeps its keys sorted, so options always come out in alphabetical order, for example
// include-cursor, include-decoration, native-resolution, which is the order the tests compare
// against.
QString describe(const QVariantMap& options) {
    QStringList parts;
    for (auto it = options.begin(); it != options.end(); ++it)
        parts << it.key() + u'=' + it.value().toString();
    return parts.join(u' ');
}

// Every field comes straight from the settings. A missing one is 0, except type, which is always
// "raw", and scale, which is always 1.0.
QVariantMap fakeAttributes() {
    return {{QStringLiteral("type"), QStringLiteral("raw")},
            {QStringLiteral("width"), uint(number("width"))},
            {QStringLiteral("height"), uint(number("height"))},
            {QStringLiteral("stride"), uint(number("stride"))},
            {QStringLiteral("format"), uint(number("format"))},
            {QStringLiteral("scale"), 1.0}};
}

// stride x height bytes, give or take "extra".
void writePixels(int fd) {
    // For example, height=3 and stride=24 give 72 bytes; extra=-1 shortens that to 71 and extra=1
    // lengthens it to 73. qMax keeps a large negative extra from making the size negative.
    QByteArray bytes;
    for (int row = 0; row < number("height"); ++row)
        for (int offset = 0; offset < number("stride"); ++offset)
            bytes.append(char(FakePixelByte(row, offset)));
    bytes.resize(qMax(0, int(bytes.size()) + number("extra")));
    // A write can take fewer bytes than asked once the pipe is full, so the loop carries on from
    // where the last write ended. It blocks until the reader drains the pipe.
    for (qsizetype done = 0; done < bytes.size();) {
        const ssize_t wrote = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
        // SIGPIPE is ignored in main, so a closed reader makes write fail here instead of killing
        // the process.
        if (wrote <= 0) return;  // the reader gave up
        done += wrote;
    }
}

// A picture of the fake bytes in a new file, as GNOME leaves one per shot.
QString shotUri() {
    // A uri setting replaces the picture. Otherwise each pixel takes three consecutive fake bytes
    // of its row as red, green and blue, the same layout as the three-byte case in the tests.
    if (!word("uri").isEmpty()) return word("uri");
    QImage image(number("width"), number("height"), QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y,
                           qRgb(FakePixelByte(y, 3 * x), FakePixelByte(y, 3 * x + 1),
                                FakePixelByte(y, 3 * x + 2)));
    // The file sits in the folder named by the folder= setting and has the same name for every
    // shot, so a later shot overwrites it.
    const QString file = QDir(word("folder")).filePath(QStringLiteral("Screenshot.png"));
    image.save(file);
    return QStringLiteral("file://") + file;
}

}  // namespace

QVariantMap TFakeKWin::CaptureWorkspace(const QVariantMap& options,
                                        const QDBusUnixFileDescriptor& pipe) {
    return capture(QStringLiteral("CaptureWorkspace"), options, pipe);
}

QVariantMap TFakeKWin::CaptureActiveWindow(const QVariantMap& options,
                                           const QDBusUnixFileDescriptor& pipe) {
    return capture(QStringLiteral("CaptureActiveWindow"), options, pipe);
}

// With reply=cancel the call is logged and answered with KWin's cancelled error. Any other reply
// takes the common capture path, with the kind in the logged method name.
QVariantMap TFakeKWin::CaptureInteractive(uint kind, const QVariantMap& options,
                                          const QDBusUnixFileDescriptor& pipe) {
    if (word("reply") != QLatin1String("cancel"))
        return capture(QStringLiteral("CaptureInteractive kind=%1").arg(kind), options, pipe);
    logCall(QStringLiteral("CaptureInteractive kind=%1 ").arg(kind) + describe(options));
    sendErrorReply(QStringLiteral("org.kde.KWin.ScreenShot2.Error.Cancelled"),
                   QStringLiteral("Screenshot got cancelled"));
    return {};
}

// Delayed reply means the slot's empty return value is never sent, so each branch below answers on
// its own, or not at all.
QVariantMap TFakeKWin::capture(const QString& method, const QVariantMap& options,
                               const QDBusUnixFileDescriptor& pipe) {
    logCall(method + u' ' + describe(options));
    setDelayedReply(true);
    const QString reply = word("reply");
    if (reply == QLatin1String("silent")) {
        // The call is never answered, so the client runs into its own time limit.
        held_ << message();  // keeps the pipe open too
        return {};
    }
    if (reply == QLatin1String("refuse")) {
        sendErrorReply(QStringLiteral("org.kde.KWin.ScreenShot2.Error.NoAuthorized"),
                       QStringLiteral("The process is not authorized to take a screenshot"));
        return {};
    }
    // With first=1 the pixels go out before the answer. Once the pipe buffer is full, this write
    // blocks unless the client reads during the call.
    const bool writeFirst = number("first") != 0;
    if (writeFirst) writePixels(pipe.fileDescriptor());
    // Sends a list where a map of attributes is expected.
    if (reply == QLatin1String("noattributes"))
        connection().send(message().createReply(QVariantList{42}));
    else
        connection().send(message().createReply(QVariant(fakeAttributes())));
    if (!writeFirst) writePixels(pipe.fileDescriptor());
    return {};
}

// Builds the request handle from the caller's unique name, dropping its first character and
// turning dots into underscores, then appending handle_token. For example, ":1.42" with token "t1"
// gives .../request/1_42/t1. The Response signal follows 20 ms later unless reply=silent.
QDBusObjectPath TFakePortal::Screenshot(const QString& parent, const QVariantMap& options) {
    logCall(QStringLiteral("Screenshot parent='") + parent + QStringLiteral("' ") +
            describe(options));
    QString sender = message().service().mid(1);
    sender.replace(u'.', u'_');
    const QString path = QStringLiteral("/org/freedesktop/portal/desktop/request/") + sender +
                         u'/' + options.value(QStringLiteral("handle_token")).toString();
    if (word("reply") != QLatin1String("silent"))
        QTimer::singleShot(20, this, [this, path] { respond(path); });
    return QDBusObjectPath(path);
}

void TFakePortal::respond(const QString& path) {
    QDBusMessage signal = QDBusMessage::createSignal(
        path, QStringLiteral("org.freedesktop.portal.Request"), QStringLiteral("Response"));
    // The response code comes from the code setting, which is 0 when absent, along with the
    // picture's uri.
    signal << uint(number("code")) << QVariantMap{{QStringLiteral("uri"), shotUri()}};
    QDBusConnection::sessionBus().send(signal);
}

}  // namespace glimmo

// fake_desktop_services kwin|portal LOG [name=value...]
int main(int argc, char** argv) {
    std::signal(SIGPIPE, SIG_IGN);
    QCoreApplication application(argc, argv);
    // Exit code 2 means too few arguments; 1, further down, means the bus name or object could not
    // be registered.
    if (argc < 3) return 2;
    const QString service = QString::fromLatin1(argv[1]);
    glimmo::logPath = QString::fromLocal8Bit(argv[2]);
    for (int i = 3; i < argc; ++i) {
        // Only the text before the first '=' and the text up to the second are kept. For example,
        // "a=b=c" gives a → b. A word with no '=' gets an empty value.
        const QStringList pair = QString::fromLocal8Bit(argv[i]).split(u'=');
        glimmo::settings.insert(pair.value(0), pair.value(1));
    }
    QDBusConnection bus = QDBusConnection::sessionBus();
    const auto exports = QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllProperties;
    QObject* object = nullptr;
    bool served = false;
    // Any first argument other than "kwin" serves the portal.
    if (service == QLatin1String("kwin")) {
        object = new glimmo::TFakeKWin;
        served = bus.registerObject(QStringLiteral("/org/kde/KWin/ScreenShot2"), object, exports) &&
                 bus.registerService(QStringLiteral("org.kde.KWin"));
    } else {
        object = new glimmo::TFakePortal;
        served = bus.registerObject(QStringLiteral("/org/freedesktop/portal/desktop"), object,
                                    exports) &&
                 bus.registerService(QStringLiteral("org.freedesktop.portal.Desktop"));
    }
    if (!served) return 1;
    return application.exec();
}
