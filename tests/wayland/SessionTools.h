// What the Wayland session tests do around the program under test: run a command with a
// time limit, keep a client running in the background, read and compare pictures.
#pragma once

#include <sys/types.h>

#include <QImage>
#include <functional>
#include <string>

namespace glimmo {

// A copied program of the session (run-in-sway.sh puts them in GLIMMO_TEST_BIN).
std::string TestProgram(const std::string& name);
// A file in the folder the session's user may write to.
std::string OutputFile(const std::string& name);

struct TRunResult {
    int Status = -1;     // the exit status, -1 when killed
    std::string Errors;  // standard error
};

// Runs a shell command line, at most 30 seconds.
TRunResult RunCommand(const std::string& command);

// A shell command line that runs in the background until this object goes.
class TBackground {
  public:
    explicit TBackground(const std::string& command);
    ~TBackground();
    TBackground(const TBackground&) = delete;
    TBackground& operator=(const TBackground&) = delete;

  private:
    pid_t pid_;
};

// A PNG file as 32-bit RGB; null when it cannot be read.
QImage LoadPicture(const std::string& path);

// Empty when both pictures have the same size and pixels, else where they first differ.
std::string Difference(const QImage& actual, const QImage& expected);

// How many pixels of Picture have exactly that colour.
int CountColour(const QImage& picture, QRgb colour);

// Takes grim's picture of the screen (grim's own arguments in Arguments) until Ready holds
// for it and it stays the same in the next picture, at most 50 tries; the last picture
// either way.
QImage GrimUntil(const std::string& arguments, const std::function<bool(const QImage&)>& ready);

}  // namespace glimmo
