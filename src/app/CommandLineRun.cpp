#include "app/CommandLineRun.h"

#include <malloc.h>
#include <unistd.h>
#include <QApplication>
#include <QClipboard>
#include <QCoreApplication>
#include <QEventLoop>
#include <QFile>
#include <QGuiApplication>
#include <QThread>
#include <QTimer>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <stdexcept>

#include "app/Application.h"
#include "capture/FullScreen.h"
#include "capture/GrabWindow.h"
#include "dib/GmDIB.h"
#include "document/ClipboardDIB.h"
#include "document/ClipboardHandOver.h"
#include "document/DispCopy.h"
#include "document/DispSave.h"
#include "document/SaveFormats.h"
#include "platform/DisplayCheck.h"
#include "platform/WindowSystem.h"
#include "settings/Data.h"

namespace glimmo {
namespace {

// A failure that ends the run with its own status.
class ERunFailure : public std::runtime_error {
  public:
    ERunFailure(int status, const std::string& message)
        : std::runtime_error(message), status_(status) {}
    int Status() const { return status_; }

  private:
    int status_;
};

void report(std::string message) {
    // One line, whatever the message that an encoder or the system handed up.
    for (char& c : message)
        if (c == '\n' || c == '\r') c = ' ';
    if (!message.starts_with("glimmo: ")) message = "glimmo: " + message;
    std::fprintf(stderr, "%s\n", message.c_str());
}

bool prefersJapanese() {
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(name);
        if (value != nullptr && *value != '\0') return std::strncmp(value, "ja", 2) == 0;
    }
    return false;
}

// The overlay is a widget; the clipboard needs the window system's event loop; a file
// needs neither, and a program that only saves starts fastest without them.
std::unique_ptr<QCoreApplication> makeApplication(const TCommandLine& line, int& argc,
                                                  char** argv) {
    if (line.Source == TCaptureSource::Pick || line.Source == TCaptureSource::PickControl) {
        auto application = std::make_unique<QApplication>(argc, argv);
        SetUpApplication(*application);
        return application;
    }
    if (line.CopyDepth != 0) return std::make_unique<QGuiApplication>(argc, argv);
    return std::make_unique<QCoreApplication>(argc, argv);
}

// The desktop: every monitor, in the coordinates xrandr, xdotool and xwininfo print (the X
// root window's; on Wayland the desktop's pixels).
TRect desktopRect(TWindowSystem& system) {
    EnsureCanGrab(system);  // a desktop without pixels has no size to check against
    return system.DesktopRect();
}

std::unique_ptr<TBitmap> grabRegion(const TCommandLine& line) {
    TWindowSystem& system = WindowSystem();
    const TRect desktop = desktopRect(system);
    const int64_t right = int64_t{line.RegionX} + line.RegionWidth;
    const int64_t bottom = int64_t{line.RegionY} + line.RegionHeight;
    if (line.RegionX < desktop.Left || line.RegionY < desktop.Top || right > desktop.Right ||
        bottom > desktop.Bottom)
        throw ERunFailure(
            ExitUsage,
            "the region " + std::to_string(line.RegionX) + "," + std::to_string(line.RegionY) +
                "," + std::to_string(line.RegionWidth) + "," + std::to_string(line.RegionHeight) +
                " does not lie within the desktop " + std::to_string(desktop.Left) + "," +
                std::to_string(desktop.Top) + "," + std::to_string(desktop.Width()) + "," +
                std::to_string(desktop.Height()));
    const TRect area{line.RegionX, line.RegionY, static_cast<int>(right), static_cast<int>(bottom)};
    return GrabArea(area, line.Cursor);
}

std::unique_ptr<TBitmap> pickWindow(const TCommandLine& line, TOverlayMode mode) {
    if (mode == TOverlayMode::Window && DesktopPicksWindows()) {
        if (auto picked = GrabPickedWindow(line.Cursor)) return picked;
        throw ERunFailure(ExitCancelled, "the pick was cancelled");
    }
    TfrmScreen overlay({mode, line.Cursor, Settings.ShowHint});
    overlay.exec();
    if (!overlay.Accepted()) throw ERunFailure(ExitCancelled, "the pick was cancelled");
    return overlay.GetSelection();
}

std::unique_ptr<TBitmap> capture(const TCommandLine& line) {
    switch (line.Source) {
        case TCaptureSource::Full:
        case TCaptureSource::Active:
            if (auto bitmap = GrabWindow(line.Source == TCaptureSource::Active, line.Cursor))
                return bitmap;
            throw ERunFailure(ExitFailure, "there is no active window on the screen to capture");
        case TCaptureSource::Screen:
            return GrabArea(desktopRect(WindowSystem()), line.Cursor);
        case TCaptureSource::Region:
            return grabRegion(line);
        case TCaptureSource::Pick:
            return pickWindow(line, TOverlayMode::Window);
        case TCaptureSource::PickControl:
            return pickWindow(line, TOverlayMode::Control);
        case TCaptureSource::None:
            break;
    }
    throw ERunFailure(ExitUsage, "nothing to capture");
}

// Encoded whole before the first byte goes out, so a failing encoder leaves no half file
// in the pipe.
void writeStandardOutput(const TBitmap& picture, TSaveFileType fileType) {
    TMemoryStream stream;
    WriteCapture(picture, fileType, Settings, {}, stream);
    // A reader that goes away is a failed write to report, not a signal that kills us.
    std::signal(SIGPIPE, SIG_IGN);
    const uint8_t* data = stream.Memory();
    size_t left = static_cast<size_t>(stream.Size());
    while (left > 0) {
        const ssize_t written = ::write(STDOUT_FILENO, data, left);
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0)
            throw ERunFailure(ExitFailure, std::string("cannot write to standard output: ") +
                                               std::strerror(written < 0 ? errno : EIO));
        data += written;
        left -= static_cast<size_t>(written);
    }
}

// The clipboard serves other programs from this process: it stays until a clipboard
// manager has taken the picture or another program has put something else there. The
// capture goes once converted: only the converted copy is served.
void copyAndStay(std::unique_ptr<TBitmap> picture, int depth) {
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

int runCapture(const TCommandLine& line, int& argc, char** argv) {
    if (const auto problem = DisplayProblem()) throw ERunFailure(ExitFailure, *problem);
    const auto application = makeApplication(line, argc, argv);
    // Read for the format options; never written back from here.
    const QStringList problems = LoadSettings();
    if (!problems.isEmpty())
        report("these saved settings could not be read and take their defaults: " +
               problems.join(QStringLiteral("; ")).toStdString());
    if (line.DelayMs > 0) QThread::msleep(static_cast<unsigned long>(line.DelayMs));
    // One picture, saved straight from the memory the grab delivered it in.
    WindowSystem().SetOneShot(true);
    // The encoders' buffers, freed band after band, stay in the heap for the next band
    // instead of going back to the system and coming again as fresh pages, a fault each.
    mallopt(M_MMAP_THRESHOLD, 64 << 20);
    mallopt(M_TRIM_THRESHOLD, 256 << 20);
    auto picture = capture(line);
    if (line.CopyDepth != 0)
        copyAndStay(std::move(picture), line.CopyDepth);
    else if (line.OutputFile == "-")
        writeStandardOutput(*picture, line.FileType.value());
    else
        WriteCaptureFile(*picture, QFile::decodeName(line.OutputFile.c_str()),
                         line.FileType.value(), Settings, {});
    return ExitSuccess;
}

}  // namespace

int RunCommandLine(const TCommandLine& line, int& argc, char** argv) {
    switch (line.Mode) {
        case TCommandMode::Help:
            std::fputs(UsageText(prefersJapanese()).c_str(), stdout);
            return ExitSuccess;
        case TCommandMode::Version:
            std::fputs(VersionText().c_str(), stdout);
            return ExitSuccess;
        case TCommandMode::Invalid:
            report(line.Error);
            return ExitUsage;
        case TCommandMode::Window:
        case TCommandMode::Capture:
            break;
    }
    try {
        return runCapture(line, argc, argv);
    } catch (const ERunFailure& failure) {
        report(failure.what());
        return failure.Status();
    } catch (const std::exception& error) {
        report(error.what());
        return ExitFailure;
    }
}

}  // namespace glimmo
