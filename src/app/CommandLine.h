// The capture options of the command line: what to capture, when, and where it goes,
// parsed into a record or one line of error text. No window system and no Qt in here, so
// every option line can be checked without a display.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "settings/SaveFileTypes.h"

namespace glimmo {

// Exit statuses of a command-line run.
inline constexpr int ExitSuccess = 0;
inline constexpr int ExitCancelled = 1;  // the pick was cancelled
inline constexpr int ExitUsage = 2;      // a bad option, or a region outside the screen
inline constexpr int ExitFailure = 3;    // no display, nothing to capture, cannot write

enum class TCommandMode { Window, Help, Version, Capture, Invalid };
enum class TCaptureSource { None, Full, Screen, Active, Region, Pick, PickControl };

struct TCommandLine {
    TCommandMode Mode = TCommandMode::Window;
    std::string Error;  // Invalid: what is wrong, one line
    TCaptureSource Source = TCaptureSource::None;
    int RegionX = 0, RegionY = 0, RegionWidth = 0, RegionHeight = 0;  // screen pixels
    int DelayMs = 0;
    bool Cursor = false;
    std::string OutputFile;                 // empty with --copy; "-" for standard output
    std::optional<TSaveFileType> FileType;  // with -o
    int CopyDepth = 0;                      // 1, 4, 8 or 24 with --copy
};

// Arguments without the program name. Without any option of ours the line belongs to the
// windowed program (and Qt's own options keep working), and anything that is not one of
// Qt's options is an Invalid line; with one of ours, every argument must be ours.
TCommandLine ParseCommandLine(const std::vector<std::string>& arguments);

// The windowed program's line once Qt has taken its own options from it: the window takes
// no arguments, so anything left (a mistyped option, a stray word) is an Invalid line
// rather than silently ignored; nothing left is a Window line.
TCommandLine CheckWindowArguments(const std::vector<std::string>& remaining);

// The usage text, Japanese or English, ending in a newline.
std::string UsageText(bool japanese);
std::string VersionText();

}  // namespace glimmo
