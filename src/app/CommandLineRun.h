// A capture from the command line: no frame, the capture taken with the program's own grab
// (and, in the program with windows, its selection overlay), then saved, written to
// standard output or offered on the clipboard, and the program ends with an exit status.
#pragma once

#include <QCoreApplication>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>

#include "app/CommandLine.h"
#include "toolkit/Bitmap.h"

namespace glimmo {

// A failure that ends the run with its own status.
class ERunFailure : public std::runtime_error {
  public:
    ERunFailure(int status, const std::string& message)
        : std::runtime_error(message), status_(status) {}
    int Status() const { return status_; }

  private:
    int status_;
};

// What only the program with Qt Gui and Widgets does for a command line: the selection
// overlay of a pick and the clipboard, each with the application object it needs.
class TCommandLineWindows {
  public:
    virtual ~TCommandLineWindows() = default;
    // The application object for Line, or null where a QCoreApplication will do.
    virtual std::unique_ptr<QCoreApplication> MakeApplication(const TCommandLine& line, int& argc,
                                                              char** argv) = 0;
    // The picture the user picks (Pick, PickControl); raises ERunFailure when cancelled.
    virtual std::unique_ptr<TBitmap> Pick(const TCommandLine& line) = 0;
    // Serves the picture on the clipboard until another program has it.
    virtual void CopyAndStay(std::unique_ptr<TBitmap> picture, int depth) = 0;
};

// Runs a parsed line that is not for the windowed program: prints the usage, the version
// or the error, or takes the capture. Reads the user's settings for the file formats and
// never writes them. Returns the exit status; errors go to standard error in one line.
// Without Windows, returns nothing, before waiting or grabbing anything, for a line that
// needs them or a desktop that hands its pixels only to a program with Qt Gui.
std::optional<int> RunCommandLine(const TCommandLine& line, int& argc, char** argv,
                                  TCommandLineWindows* windows);

}  // namespace glimmo
