#include "document/ClipboardHandOver.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QGuiApplication>
#include <QtDebug>
#include <exception>

#include "document/ClipboardDIB.h"

namespace glimmo {
namespace {

THandOverResult handOverReported() {
    try {
        return HandOverClipboard();
    } catch (const std::exception& error) {  // the event loop is ending: nowhere to raise to
        qWarning("Glimmo: %s", error.what());
        return THandOverResult::NoManager;
    }
}

void handOverAtExit() {
    switch (handOverReported()) {
        case THandOverResult::Refused:
        case THandOverResult::TimedOut:
            // Nobody keeps the picture; without this, Qt would ask the same manager again
            // and wait another 5 s before the program could end.
            qWarning("Glimmo: the clipboard manager did not keep the copied picture");
            QGuiApplication::clipboard()->clear(QClipboard::Clipboard);
            break;
        default:
            break;
    }
}

// The manager takes the selection over after saving; once Qt has heard so, its own
// hand-over at shutdown has nothing left to do and does not ask the manager a second time.
void awaitManagerOwnership() {
    QElapsedTimer wait;
    wait.start();
    while (QGuiApplication::clipboard()->ownsClipboard() && wait.elapsed() < 1000)
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents, 10);
}

}  // namespace

THandOverResult HandOverClipboard(int idleLimitMs) {
    if (!QGuiApplication::clipboard()->ownsClipboard()) return THandOverResult::NotOwner;
    // Only Qt's X11 platform keeps the clipboard as an X selection that a manager can take.
    if (QGuiApplication::platformName() != QLatin1String("xcb")) return THandOverResult::NoManager;
    const THandOverResult result = WindowSystem().SaveClipboard(ClipboardRequestCount, idleLimitMs);
    if (result == THandOverResult::Saved) awaitManagerOwnership();
    return result;
}

void WatchClipboardHandOver() {
    static bool watching = false;
    if (watching || !qApp) return;
    watching = true;
    QObject::connect(qApp, &QCoreApplication::aboutToQuit, qApp, handOverAtExit);
}

}  // namespace glimmo
