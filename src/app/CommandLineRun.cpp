#include "app/CommandLineRun.h"

#include <malloc.h>
#include <unistd.h>
#include <QFile>
#include <QThread>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <stdexcept>

#include "capture/GrabWindow.h"
#include "document/CaptureFile.h"
#include "document/SaveFormats.h"
#include "platform/DisplayCheck.h"
#include "platform/WindowSystem.h"
#include "settings/Data.h"

namespace glimmo {
namespace {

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

// A picture that only needs a file starts fastest without the window system's toolkit;
// the overlay and the clipboard bring theirs.
std::unique_ptr<QCoreApplication> makeApplication(const TCommandLine& line, int& argc, char** argv,
                                                  TCommandLineWindows* windows) {
    if (windows)
        if (auto application = windows->MakeApplication(line, argc, argv)) return application;
    return std::make_unique<QCoreApplication>(argc, argv);
}

bool needsWindows(const TCommandLine& line) {
    return line.Mode == TCommandMode::Window || line.Source == TCaptureSource::Pick ||
           line.Source == TCaptureSource::PickControl || line.CopyDepth != 0;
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

std::unique_ptr<TBitmap> capture(const TCommandLine& line, TCommandLineWindows* windows) {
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
        case TCaptureSource::PickControl:
            if (windows) return windows->Pick(line);
            break;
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

std::optional<int> runCapture(const TCommandLine& line, int& argc, char** argv,
                              TCommandLineWindows* windows) {
    if (!windows && needsWindows(line)) return std::nullopt;
    if (const auto problem = DisplayProblem()) throw ERunFailure(ExitFailure, *problem);
    const auto application = makeApplication(line, argc, argv, windows);
    if (!windows && !WindowSystem().Features().CanGrab()) {
        SetWindowSystem(nullptr);  // its connections are not handed on
        return std::nullopt;
    }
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
    auto picture = capture(line, windows);
    if (line.CopyDepth != 0)
        windows->CopyAndStay(std::move(picture), line.CopyDepth);
    else if (line.OutputFile == "-")
        writeStandardOutput(*picture, line.FileType.value());
    else
        WriteCaptureFile(*picture, QFile::decodeName(line.OutputFile.c_str()),
                         line.FileType.value(), Settings, {});
    return ExitSuccess;
}

}  // namespace

std::optional<int> RunCommandLine(const TCommandLine& line, int& argc, char** argv,
                                  TCommandLineWindows* windows) {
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
        return runCapture(line, argc, argv, windows);
    } catch (const ERunFailure& failure) {
        report(failure.what());
        return failure.Status();
    } catch (const std::exception& error) {
        report(error.what());
        return ExitFailure;
    }
}

}  // namespace glimmo
