/*
 * Helpers around the program under test in a Wayland session. Paths come from the GLIMMO_TEST_BIN
 * and GLIMMO_TEST_OUT environment variables. Commands run through the shell under a time limit,
 * and their standard error is read back from a file. A background command lives as a forked child
 * until its owner is destroyed. Pictures are loaded as 32-bit RGB and compared with the fourth
 * byte masked off, and GrimUntil repeats grim until a picture is both ready and unchanged.
 */
#include "SessionTools.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

namespace glimmo {
namespace {

// The fourth byte of a 32-bit RGB picture means nothing.
QRgb RgbOf(QRgb pixel) {
    return pixel & 0xFFFFFF;
}

std::string Environment(const char* name) {
    const char* value = std::getenv(name);
    // An unset variable gives an empty string, so the paths built from it then start with "/".
    return value != nullptr ? value : "";
}

}  // namespace

std::string TestProgram(const std::string& name) {
    return Environment("GLIMMO_TEST_BIN") + "/" + name;
}

std::string OutputFile(const std::string& name) {
    return Environment("GLIMMO_TEST_OUT") + "/" + name;
}

TRunResult RunCommand(const std::string& command) {
    const std::string errors = OutputFile("stderr.txt");
    // Standard error goes to one fixed file in the output folder, which each call overwrites, so
    // Errors holds only this call's messages.
    const int raw = std::system(("timeout 30 " + command + " 2>" + errors).c_str());
    TRunResult result;
    // Gives -1 when the shell did not exit normally, for example when a signal ended it.
    result.Status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    std::ifstream in(errors);
    std::stringstream text;
    text << in.rdbuf();
    result.Errors = text.str();
    return result;
}

TBackground::TBackground(const std::string& command) : pid_(::fork()) {
    if (pid_ == 0) {
        ::execl("/bin/sh", "sh", "-c", ("exec " + command).c_str(), nullptr);
        ::_exit(127);
    }
}

TBackground::~TBackground() {
    // A failed fork leaves pid_ at -1, so there is no process to stop or reap.
    if (pid_ <= 0) return;
    ::kill(pid_, SIGTERM);
    ::waitpid(pid_, nullptr, 0);
}

QImage LoadPicture(const std::string& path) {
    const QImage picture(QString::fromStdString(path));
    return picture.isNull() ? picture : picture.convertToFormat(QImage::Format_RGB32);
}

std::string Difference(const QImage& actual, const QImage& expected) {
    if (actual.size() != expected.size())
        return "size " + std::to_string(actual.width()) + "x" + std::to_string(actual.height()) +
               " instead of " + std::to_string(expected.width()) + "x" +
               std::to_string(expected.height());
    for (int y = 0; y < actual.height(); ++y)
        for (int x = 0; x < actual.width(); ++x)
            if (RgbOf(actual.pixel(x, y)) != RgbOf(expected.pixel(x, y))) {
                std::ostringstream where;
                where << "pixel " << x << "," << y << " is " << std::hex << actual.pixel(x, y)
                      << " instead of " << expected.pixel(x, y);
                return where.str();
            }
    return {};
}

int CountColour(const QImage& picture, QRgb colour) {
    int count = 0;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            count += RgbOf(picture.pixel(x, y)) == RgbOf(colour);
    return count;
}

QImage GrimUntil(const std::string& arguments, const std::function<bool(const QImage&)>& ready) {
    const std::string file = OutputFile("grim-wait.png");
    QImage picture, last;
    for (int attempt = 0; attempt < 50; ++attempt) {
        if (RunCommand("grim " + arguments + " " + file).Status == 0) {
            // A failed grim run leaves last untouched, so the next check compares against the last
            // picture grim did produce. The first picture can never end the loop because last is
            // still null then.
            last = std::move(picture);
            picture = LoadPicture(file);
            // sway redraws an output in parts after a change: the same picture twice is done.
            if (ready(picture) && picture == last) break;
        }
        // Fifty tries with a 100 ms pause each bound the wait at about five seconds plus grim's
        // own running time.
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return picture;
}

}  // namespace glimmo
