/*
 * Helpers for tests on a real X server and its window manager. They make sure one QApplication
 * exists, run xdotool, xwininfo and xprop and read their output, and pump the Qt event loop for a
 * set time so window-manager changes land before checks. TTestWindows owns a helper process that
 * opens the windows its specs name, and reads their rectangles back through those tools.
 */
#include "XSupport.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QRegularExpression>
#include <QThread>
#include <QTimer>
#include <stdexcept>

#include "platform/WindowSystem.h"

namespace glimmo {

void EnsureApplication() {
    if (QApplication::instance()) return;
    // These are static because QApplication keeps using argc and argv for as long as it lives.
    static int argc = 1;
    static char name[] = "capture_x11_test";
    static char* argv[] = {name, nullptr};
    new QApplication(argc, argv);
}

std::string Run(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.start(program, arguments);
    // Waits up to 10 seconds and throws on timeout. Only standard output is returned.
    if (!process.waitForFinished(10000))
        throw std::runtime_error("timed out: " + program.toStdString());
    return process.readAllStandardOutput().toStdString();
}

void XdotoolLater(const QStringList& arguments, int delayMs) {
    // Runs the tool after delayMs from the event loop and detached. It can therefore act while a
    // modal dialog's own loop runs, and nothing waits for the tool to finish.
    QTimer::singleShot(delayMs, [arguments] { QProcess::startDetached("xdotool", arguments); });
}

void Settle(int ms) {
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < ms) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(2);
    }
}

bool ActivateAndWait(uint32_t window) {
    QElapsedTimer timer;
    timer.start();
    // Retries for up to 5 seconds. Each round asks for activation, lets events run for 50 ms, then
    // asks WindowSystem which window is in the foreground.
    while (timer.elapsed() < 5000) {
        Run("xdotool", {"windowactivate", "--sync", QString::number(window)});
        Settle(50);
        if (WindowSystem().ForegroundWindow() == window) return true;
    }
    return false;
}

TTestWindows::TTestWindows(const QStringList& specs) : process_(std::make_unique<QProcess>()) {
    process_->start(CAPTURE_TEST_WINDOWS, specs);
    // Throws if the helper writes nothing within 10 seconds, or writes output without "ready".
    if (!process_->waitForReadyRead(10000) || !process_->readAll().contains("ready"))
        throw std::runtime_error("the test windows did not come up");
    Settle(200);  // the window manager finishes placing and framing them
}

TTestWindows::~TTestWindows() {
    process_->closeWriteChannel();
    if (!process_->waitForFinished(3000)) process_->kill();
    Settle(100);
}

uint32_t TTestWindows::Find(const QString& title) const {
    // The title is anchored at both ends, so only an exact match is found. std::stoul reads the
    // first id and throws std::invalid_argument on empty output.
    const auto out = Run("xdotool", {"search", "--onlyvisible", "--name", "^" + title + "$"});
    return static_cast<uint32_t>(std::stoul(out));
}

TRect TTestWindows::ClientRect(uint32_t window) const {
    const QString info = QString::fromStdString(Run("xwininfo", {"-id", QString::number(window)}));
    auto number = [&](const char* label) {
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
    // _NET_FRAME_EXTENTS lists left, right, top and bottom after the '='. Without the property
    // there are not four parts, and the client rectangle is returned instead.
    const auto parts = extents.section('=', 1).split(',');
    if (parts.size() != 4) return client;
    const int left = parts[0].trimmed().toInt(), right = parts[1].trimmed().toInt();
    const int top = parts[2].trimmed().toInt(), bottom = parts[3].trimmed().toInt();
    // For example, client {100, 50, 300, 250} with extents 2, 2, 20, 2 gives the frame {98, 30,
    // 302, 252}.
    return {client.Left - left, client.Top - top, client.Right + right, client.Bottom + bottom};
}

}  // namespace glimmo
