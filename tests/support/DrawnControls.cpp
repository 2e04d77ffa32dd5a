// The private session bus, the helper programs and the outline search for the control
// pick's tests and benchmark.
#include "support/DrawnControls.h"

#include <signal.h>

#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

namespace glimmo {

// dbus-daemon forks and prints its address, then its pid, one per line; pclose returns once the
// launcher exits, leaving the daemon running.
TPrivateSessionBus::TPrivateSessionBus() {
    FILE* daemon = ::popen("dbus-daemon --session --fork --print-address=1 --print-pid=1", "r");
    if (daemon == nullptr) throw std::runtime_error("dbus-daemon did not start");
    char address[512] = {}, pid[32] = {};
    const bool read =
        std::fgets(address, sizeof address, daemon) && std::fgets(pid, sizeof pid, daemon);
    ::pclose(daemon);
    if (!read) throw std::runtime_error("dbus-daemon did not start");
    // The newline must go before the address reaches the environment and connectToBus.
    address[std::strcspn(address, "\n")] = '\0';
    pid_ = std::atoi(pid);
    ::setenv("DBUS_SESSION_BUS_ADDRESS", address, 1);
    // Nothing of the caller's desktop may lead the programs elsewhere.
    ::unsetenv("AT_SPI_BUS_ADDRESS");
    ::unsetenv("QT_LINUX_ACCESSIBILITY_ALWAYS_ON");
    ::unsetenv("GTK_CSD");
    // Qt returns an existing connection for a reused name, so each bus gets its own:
    // private-session-1, private-session-2, and so on.
    static int count = 0;
    name_ = QString("private-session-%1").arg(++count);
    bus_ = std::make_unique<QDBusConnection>(QDBusConnection::connectToBus(address, name_));
}

TPrivateSessionBus::~TPrivateSessionBus() {
    bus_.reset();
    QDBusConnection::disconnectFromBus(name_);
    if (pid_ > 0) ::kill(pid_, SIGTERM);
}

bool TPrivateSessionBus::AccessibilityBusRuns() const {
    return bus_->interface()->isServiceRegistered("org.a11y.Bus").value();
}

// With no owner the daemon tries to activate the name; the call blocks up to 20 seconds and only a
// method reply counts as success.
bool TPrivateSessionBus::StartAccessibilityBus() const {
    const QDBusMessage reply =
        bus_->call(QDBusMessage::createMethodCall("org.a11y.Bus", "/org/a11y/bus", "org.a11y.Bus",
                                                  "GetAddress"),
                   QDBus::Block, 20000);
    if (reply.type() == QDBusMessage::ReplyMessage) return true;
    std::fprintf(stderr, "no accessibility bus: %s\n", qPrintable(reply.errorMessage()));
    return false;
}

TProgram::TProgram(const QString& program, const QStringList& arguments,
                   const QStringList& environment) {
    // Each NAME=value entry adds to or replaces this process's environment; the value is
    // everything after the first '=', so "A=b=c" sets A to "b=c".
    QProcessEnvironment variables = QProcessEnvironment::systemEnvironment();
    for (const QString& setting : environment)
        variables.insert(setting.section('=', 0, 0), setting.section('=', 1));
    process_.setProcessEnvironment(variables);
    process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process_.start(program, arguments);
    while (!process_.canReadLine())
        if (!process_.waitForReadyRead(20000))
            throw std::runtime_error("no window from " + program.toStdString());
    // simplified() trims the newline: "ready 4194307\n" gives "ready" and "4194307"; a non-numeric
    // id leaves window_ at 0.
    const QStringList words = QString::fromUtf8(process_.readLine()).simplified().split(' ');
    if (words.value(0) != "ready") throw std::runtime_error(program.toStdString() + " failed");
    window_ = words.value(1).toUInt();
}

TProgram::~TProgram() {
    // A stopped child could not see its stdin close, so it is continued first; the helpers end on
    // end of file, and kill follows after 5 seconds.
    if (process_.processId() > 0) ::kill(static_cast<pid_t>(process_.processId()), SIGCONT);
    process_.closeWriteChannel();
    if (!process_.waitForFinished(5000)) process_.kill();
    process_.waitForFinished(2000);
}

std::unique_ptr<TProgram> GtkButtons(const QString& title, const QStringList& environment) {
    return std::make_unique<TProgram>("/usr/bin/python3",
                                      QStringList{GTK_BUTTONS, title, "300", "200"}, environment);
}

std::unique_ptr<TProgram> QtButtons(const QString& title, int x, int y,
                                    const QStringList& environment) {
    return std::make_unique<TProgram>(
        QT_BUTTONS, QStringList{title, QString::number(x), QString::number(y)}, environment);
}

std::vector<TRect> Outlines(const TBitmap& screen, const TRect& area, TColor color) {
    const auto at = [&](int x, int y) {
        return x >= area.Left && y >= area.Top && x < area.Right && y < area.Bottom &&
               x < screen.Width() && y < screen.Height() && x >= 0 && y >= 0 &&
               screen.Pixel(x, y) == color;
    };
    std::vector<TRect> found;
    for (int y = area.Top; y < area.Bottom; ++y)
        for (int x = area.Left; x < area.Right; ++x) {
            // A top-left corner: in Color, with left and upper neighbours not in it and right and
            // lower neighbours in it; at() treats anything outside Area or the screen as not in
            // Color.
            if (!at(x, y) || at(x - 1, y) || at(x, y - 1) || !at(x + 1, y) || !at(x, y + 1))
                continue;
            int right = x, bottom = y;
            while (at(right + 1, y)) ++right;
            while (at(x, bottom + 1)) ++bottom;
            // Only the bottom-right corner is checked, and at least 5 rows are needed; right and
            // bottom become exclusive, so an outline from (10, 20) to (59, 44) gives {10, 20, 60,
            // 45}.
            if (bottom - y >= 4 && at(right, bottom))
                found.push_back({x, y, right + 1, bottom + 1});
        }
    return found;
}

}  // namespace glimmo
