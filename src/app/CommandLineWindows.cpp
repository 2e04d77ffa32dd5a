#include "app/CommandLineWindows.h"

#include <QApplication>
#include <QClipboard>
#include <QEventLoop>
#include <QGuiApplication>
#include <QTimer>

#include "app/Application.h"
#include "capture/FullScreen.h"
#include "capture/GrabWindow.h"
#include "dib/GmDIB.h"
#include "document/ClipboardDIB.h"
#include "document/ClipboardHandOver.h"
#include "document/DispCopy.h"
#include "settings/Data.h"

namespace glimmo {

// The overlay is a widget; the clipboard needs the window system's event loop.
std::unique_ptr<QCoreApplication> TQtCommandLineWindows::MakeApplication(const TCommandLine& line,
                                                                         int& argc, char** argv) {
    if (line.Source == TCaptureSource::Pick || line.Source == TCaptureSource::PickControl) {
        auto application = std::make_unique<QApplication>(argc, argv);
        SetUpApplication(*application);
        return application;
    }
    if (line.CopyDepth != 0) return std::make_unique<QGuiApplication>(argc, argv);
    return nullptr;
}

std::unique_ptr<TBitmap> TQtCommandLineWindows::Pick(const TCommandLine& line) {
    const TOverlayMode mode =
        line.Source == TCaptureSource::PickControl ? TOverlayMode::Control : TOverlayMode::Window;
    if (mode == TOverlayMode::Window && DesktopPicksWindows()) {
        if (auto picked = GrabPickedWindow(line.Cursor)) return picked;
        throw ERunFailure(ExitCancelled, "the pick was cancelled");
    }
    TfrmScreen overlay({mode, line.Cursor, Settings.ShowHint});
    overlay.exec();
    if (!overlay.Accepted()) throw ERunFailure(ExitCancelled, "the pick was cancelled");
    return overlay.GetSelection();
}

// The clipboard serves other programs from this process: it stays until a clipboard
// manager has taken the picture or another program has put something else there. The
// capture goes once converted: only the converted copy is served.
void TQtCommandLineWindows::CopyAndStay(std::unique_ptr<TBitmap> picture, int depth) {
    QClipboard* clipboard = QGuiApplication::clipboard();
    auto converted = ConvertForClipboard(*picture, depth);
    picture.reset();
    clipboard->setMimeData(new TClipboardDIB(std::move(converted)), QClipboard::Clipboard);
    if (!clipboard->ownsClipboard()) throw ERunFailure(ExitFailure, "could not take the clipboard");
    if (HandOverClipboard() == THandOverResult::Saved) return;
    // Qt may announce the new owner before it has handled losing the selection, so the
    // ownership itself is what is watched.
    QEventLoop loop;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, &loop, [&] {
        if (!clipboard->ownsClipboard()) loop.quit();
    });
    watch.start(100);
    loop.exec();
}

}  // namespace glimmo
