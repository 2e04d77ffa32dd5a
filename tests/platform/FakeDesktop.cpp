// The private bus lives as long as the test program; the fake services one test each.
#include "FakeDesktop.h"

#include <signal.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QThread>

#include <gtest/gtest.h>

namespace glimmo {
namespace {

// A gtest global environment, so SetUp runs once before the first test and TearDown once after the
// last. SetUp starts a dbus-daemon, points DBUS_SESSION_BUS_ADDRESS at it, and only then creates
// the QCoreApplication, so Qt's session bus connection finds the private address.
class TPrivateBus : public ::testing::Environment {
  public:
    void SetUp() override {
        // Never the user's bus: a desktop service there must not answer these tests.
        FILE* daemon = ::popen("dbus-daemon --config-file=" GLIMMO_PRIVATE_BUS_CONFIG
                               " --fork --print-address=1 --print-pid=1",
                               "r");
        ASSERT_NE(daemon, nullptr);
        // The two print options write the address and then the pid to stdout, each on its own
        // line, in the order the two fgets calls read them. --fork lets the command return while
        // the daemon keeps running.
        char address[512] = {}, pid[32] = {};
        const bool read =
            std::fgets(address, sizeof address, daemon) && std::fgets(pid, sizeof pid, daemon);
        ::pclose(daemon);
        ASSERT_TRUE(read) << "dbus-daemon did not start";
        // Cuts the line at its newline. If there is no newline, strcspn returns the length and the
        // existing terminator is simply rewritten.
        address[std::strcspn(address, "\n")] = '\0';
        // atoi gives 0 for unparseable text, which TearDown treats as no daemon to kill.
        pid_ = std::atoi(pid);
        ::setenv("DBUS_SESSION_BUS_ADDRESS", address, 1);
        // argc_ and argv_ are members because QCoreApplication needs its arguments to stay valid
        // for as long as it lives.
        application_ = std::make_unique<QCoreApplication>(argc_, argv_);
    }
    // Before static destruction, while Qt's own globals still stand.
    void TearDown() override {
        application_.reset();
        if (pid_ > 0) ::kill(pid_, SIGTERM);
    }

  private:
    int argc_ = 1;
    char name_[16] = "platform_dbus";
    char* argv_[2] = {name_, nullptr};
    pid_t pid_ = 0;
    std::unique_ptr<QCoreApplication> application_;
};

// Runs at static initialisation, so the environment is registered before gtest starts any test;
// gtest takes ownership of the pointer.
const auto* const bus = ::testing::AddGlobalTestEnvironment(new TPrivateBus);

// Only "kwin" maps to KWin's name; any other word, "portal" included, maps to the portal's.
QString serviceName(const QString& service) {
    return service == QLatin1String("kwin") ? QStringLiteral("org.kde.KWin")
                                            : QStringLiteral("org.freedesktop.portal.Desktop");
}

// Polls the daemon every 10 ms until the name's registration equals owned, giving up with false
// after 10 s. It serves both startup (owned true) and teardown (owned false).
bool awaitOwner(const QString& name, bool owned) {
    const QDeadlineTimer deadline(10000);
    QDBusConnectionInterface* daemon = QDBusConnection::sessionBus().interface();
    while (daemon->isServiceRegistered(name).value() != owned) {
        if (deadline.hasExpired()) return false;
        QThread::msleep(10);
    }
    return true;
}

}  // namespace

// Runs the fake services program with the service word, a log path inside this fake's temporary
// folder, a folder= setting naming that folder, and then the caller's settings. Forwarded channels
// put the fake's output in the test output.
TFakeDesktop::TFakeDesktop(const QString& service, const QStringList& settings) {
    process_.setProcessChannelMode(QProcess::ForwardedChannels);
    process_.start(QStringLiteral(GLIMMO_FAKE_DESKTOP),
                   QStringList{service, folder_.filePath(QStringLiteral("calls.log")),
                               QStringLiteral("folder=") + folder_.path()} +
                       settings);
    EXPECT_TRUE(awaitOwner(serviceName(service), true)) << "the fake did not start";
    name_ = serviceName(service);
}

TFakeDesktop::~TFakeDesktop() {
    process_.kill();
    process_.waitForFinished(5000);
    awaitOwner(name_, false);  // the next fake must not find this one's name still taken
}

// Rereads the whole log on each call; if the fake has logged nothing yet, the file is absent and
// the list is empty.
QStringList TFakeDesktop::Calls() const {
    QFile log(QDir(folder_.path()).filePath(QStringLiteral("calls.log")));
    if (!log.open(QIODevice::ReadOnly)) return {};
    return QString::fromUtf8(log.readAll()).split(u'\n', Qt::SkipEmptyParts);
}

}  // namespace glimmo
