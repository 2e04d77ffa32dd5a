/*
 * Drives a live X display for tests by running xdotool, xprop, xwininfo and xrandr through Run,
 * and by talking to the server over xcb for the root window and _NET_ACTIVE_WINDOW. Each external
 * command runs synchronously with a ten-second limit, and its text output is parsed here into
 * window ids and rectangles. TTestWindows owns a child process whose first output line announces
 * its windows. Its destructor waits until the window manager no longer lists those windows, so the
 * next test starts without them. XdotoolWhen and Settle rely on the event loop of the QApplication
 * that EnsureApplication creates once for the program.
 */
#include "support/XSupport.h"

#include <QtCore/qtestsupport_core.h>
#include <QApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QRegularExpression>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <stdexcept>

#include "platform/QtGuiPlatform.h"
#include "platform/WindowSystem.h"
#include "platform/XcbHandles.h"

namespace glimmo {

// Creates the application only once. The statics keep argc and argv alive for as long as
// QApplication needs them, and the object is never deleted, so it lasts until the test program
// ends.
void EnsureApplication() {
    if (QApplication::instance()) return;
    static int argc = 1;
    static char name[] = "capture_x11_test";
    static char* argv[] = {name, nullptr};
    new QApplication(argc, argv);
    UseQtGuiPlatform();
}

// Blocks for up to ten seconds. A program that cannot start or does not finish in time throws, and
// only standard output is returned.
std::string Run(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(10000))
        throw std::runtime_error("timed out: " + program.toStdString());
    return process.readAllStandardOutput().toStdString();
}

// Polls Ready every 10 ms from a heap timer that stops and deletes itself after it fires once.
// After ten seconds xdotool starts even if Ready never held. startDetached does not wait, so the
// input can arrive while the caller sits in a modal loop.
void XdotoolWhen(std::function<bool()> ready, const QStringList& arguments) {
    auto* poll = new QTimer;
    QElapsedTimer started;
    started.start();
    QObject::connect(poll, &QTimer::timeout, [poll, started, ready = std::move(ready), arguments] {
        if (!ready() && started.elapsed() < 10000) return;
        poll->stop();
        poll->deleteLater();
        QProcess::startDetached("xdotool", arguments);
    });
    poll->start(10);
}

void MovePointer(int x, int y) {
    // xdotool's --sync waits for a motion, and there is none when the pointer is there.
    const QString at = QString::fromStdString(Run("xdotool", {"getmouselocation"}));
    // The trailing space keeps a target of (10, 20) from matching a pointer at x:100 y:20.
    if (at.startsWith(QString("x:%1 y:%2 ").arg(x).arg(y))) return;
    Run("xdotool", {"mousemove", "--sync", QString::number(x), QString::number(y)});
}

// Runs for at least Ms milliseconds, processing events in slices of at most 10 ms with 2 ms sleeps
// between them.
void Settle(int ms) {
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < ms) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(2);
    }
}

std::vector<uint32_t> ManagedWindows() {
    const QString list = QString::fromStdString(Run("xprop", {"-root", "_NET_CLIENT_LIST"}));
    std::vector<uint32_t> windows;
    // xprop prints the ids after '#', separated by commas, in hex. Without the property there is
    // no '#': the single empty part is skipped and the list comes back empty.
    for (const QString& part : list.section('#', 1).split(','))
        if (!part.trimmed().isEmpty()) windows.push_back(part.trimmed().toUInt(nullptr, 16));
    return windows;
}

uint32_t RootWindow() {
    // Uses a separate connection to the default display and takes the root of its first screen.
    const TXcbConnection connection(xcb_connect(nullptr, nullptr));
    return xcb_setup_roots_iterator(xcb_get_setup(connection.get())).data->root;
}

void SetActiveWindowProperty(uint32_t window) {
    const TXcbConnection connection(xcb_connect(nullptr, nullptr));
    xcb_connection_t* c = connection.get();
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    // Replaces the root's property with a single 32-bit window id.
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, root, InternAtom(c, "_NET_ACTIVE_WINDOW"),
                        XCB_ATOM_WINDOW, 32, 1, &window);
    // A round trip: the property is set for everyone once the answer comes.
    const TXcbReply<xcb_get_input_focus_reply_t> done(
        xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
}

// Repeats the activation, with 50 ms of events between tries, until WindowSystem reports the
// window as foreground. The five seconds are checked only between tries, and each xdotool call may
// itself take up to ten.
bool ActivateAndWait(uint32_t window) {
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < 5000) {
        Run("xdotool", {"windowactivate", "--sync", QString::number(window)});
        Settle(50);
        if (WindowSystem().ForegroundWindow() == window) return true;
    }
    return false;
}

TTestWindows::TTestWindows(const QStringList& specs) : process_(std::make_unique<QProcess>()) {
    // The client answers once its windows are mapped and framed by the window manager.
    process_->start(CAPTURE_TEST_WINDOWS, specs);
    // Waits until a whole first line has arrived, allowing ten seconds for each chunk of output.
    while (!process_->canReadLine())
        if (!process_->waitForReadyRead(10000))
            throw std::runtime_error("the test windows did not come up");
    // The line is "ready" followed by decimal window ids; for example, "ready 4194307 4194312"
    // gives two windows. Any other first word means the client failed.
    const QStringList words = QString::fromUtf8(process_->readLine()).split(' ');
    if (words.value(0).trimmed() != "ready") throw std::runtime_error("the test windows failed");
    for (qsizetype i = 1; i < words.size(); ++i) windows_.push_back(words[i].toUInt());
}

// Closing the client's input is the only request to quit, and after three seconds the client is
// killed. The wait below polls _NET_CLIENT_LIST through qWaitFor, which keeps processing events,
// and only warns if windows remain.
TTestWindows::~TTestWindows() {
    process_->closeWriteChannel();
    if (!process_->waitForFinished(3000)) process_->kill();
    // Gone once the window manager has let go of them, frames and all.
    const bool gone = QTest::qWaitFor(
        [this] {
            const std::vector<uint32_t> clients = ManagedWindows();
            return std::none_of(windows_.begin(), windows_.end(), [&](uint32_t w) {
                return std::find(clients.begin(), clients.end(), w) != clients.end();
            });
        },
        10000);
    if (!gone) std::fprintf(stderr, "the test windows are still managed\n");
}

uint32_t TTestWindows::Find(const QString& title) const {
    // The anchors make the title match whole, so "Edit" does not find "Edit 2". stoul reads the
    // first id printed and throws when none is printed.
    const auto out = Run("xdotool", {"search", "--onlyvisible", "--name", "^" + title + "$"});
    return static_cast<uint32_t>(std::stoul(out));
}

TRect TTestWindows::ClientRect(uint32_t window) const {
    const QString info = QString::fromStdString(Run("xwininfo", {"-id", QString::number(window)}));
    auto number = [&](const char* label) {
        // A label that xwininfo does not print gives an empty capture and so 0. Right and Bottom
        // are exclusive: X 100 and Width 640 give Right 740.
        const QRegularExpression pattern(QString(label) + ":\\s*(-?\\d+)");
        return pattern.match(info).captured(1).toInt();
    };
    const int x = number("Absolute upper-left X"), y = number("Absolute upper-left Y");
    return {x, y, x + number("Width"), y + number("Height")};
}

TRect TTestWindows::FrameRect(uint32_t window) const {
    const TRect client = ClientRect(window);
    const QString extents = QString::fromStdString(
        Run("xprop", {"-id", QString::number(window), "_NET_FRAME_EXTENTS"}));
    // _NET_FRAME_EXTENTS lists left, right, top and bottom. A window without the property yields
    // fewer than four parts and keeps its client rectangle. Client {100, 50, 740, 530} with
    // extents 2, 2, 30, 2 becomes {98, 20, 742, 532}.
    const auto parts = extents.section('=', 1).split(',');
    if (parts.size() != 4) return client;
    const int left = parts[0].trimmed().toInt(), right = parts[1].trimmed().toInt();
    const int top = parts[2].trimmed().toInt(), bottom = parts[3].trimmed().toInt();
    return {client.Left - left, client.Top - top, client.Right + right, client.Bottom + bottom};
}

TSplitMonitors::TSplitMonitors() {
    // Each geometry is width/millimetres x height/millimetres + x + y. The right half is attached
    // to the output named screen, and the left half to none.
    Run("xrandr", {"--setmonitor", "right", "960/254x1080/286+960+0", "screen"});
    Run("xrandr", {"--setmonitor", "left", "960/254x1080/286+0+0", "none"});
}

TSplitMonitors::~TSplitMonitors() {
    try {
        // Deleting both undoes the constructor. If the first deletion fails, the second is skipped
        // as well.
        Run("xrandr", {"--delmonitor", "right"});
        Run("xrandr", {"--delmonitor", "left"});
    } catch (const std::exception& error) {  // a destructor must not throw; say what stays split
        std::fprintf(stderr, "the monitors stay split: %s\n", error.what());
    }
}

}  // namespace glimmo
