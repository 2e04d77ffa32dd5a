// The process-wide option record `Settings` and its persistent store: 29 string values in
// the [Glimmo] group of the QSettings file Tavari/Glimmo.conf in the user's XDG config
// folder, read once when the frame is created and written once when it closes.
#pragma once

#include <QString>
#include <QStringList>
#include <cstdint>

#include "toolkit/Colors.h"

namespace glimmo {

enum TWindowState : int32_t { wsNormal = 0, wsMinimized = 1, wsMaximized = 2 };

// Values of Compress: the item index of the options dialog's compression list, -1 when
// no item is chosen.
inline constexpr int32_t CompressNone = 0;      // no compression
inline constexpr int32_t CompressStandard = 1;  // the compression library's default level
inline constexpr int32_t CompressFastest = 2;
inline constexpr int32_t CompressSmallest = 3;

// Every field is named after its stored value. Zero until LoadSettings runs.
struct TSettings {
    // left edge of the frame window, screen pixels (-1: not placed yet)
    int32_t Left;
    // top edge of the frame window, screen pixels
    int32_t Top;
    // width of the frame window, screen pixels
    int32_t Width;
    // height of the frame window, screen pixels
    int32_t Height;
    // normal, minimized or maximized frame window
    TWindowState WindowState;
    // pause before a capture reads the screen, milliseconds (at least 50 after the options dialog)
    int32_t Wait;
    // background of the scroll area of every image window
    TColor BkColor;
    // JPEG quality, 1 to 100 percent
    int32_t Quality;
    // JPEG progressive mode: the files are written in coarse-to-fine scans
    bool Progress;
    // each capture opens a new image window instead of filling the active one
    bool NewWindow;
    // the mouse cursor is drawn into screen grabs
    bool MouseCapture;
    // the pause `Wait` is skipped
    bool NoWait;
    // the selection overlay names the window or control under the pointer
    bool ShowHint;
    // pause after each shot of a continuous capture, milliseconds
    int32_t Interval;
    // number of shots of a continuous capture
    int32_t Count;
    // PNG compression: one of the Compress values above (the item of the options list), or -1
    int32_t Compress;
    // PNG files carry the background colour `PngBkColor`
    bool PngBkChk;
    // the background colour written into PNG files
    TColor PngBkColor;
    // PNG files carry the transparent colour `TransColor`
    bool TransChk;
    // the colour PNG files mark as transparent
    TColor TransColor;
    // PNG files are written interlaced
    bool Interlace;
    // the save asks for a comment text to put into the PNG file
    bool Comment;
    // folder of the last saved file, where the save dialog opens; ends in a separator
    QString LastFolder;
    // file type chosen last in the save dialog, counted from 1 (4: 24-bit bitmap)
    int32_t LastFilter;
    // resolution written into BMP files, dots per inch
    int32_t BmpDpi;
    // resolution written into JPEG files, dots per inch
    int32_t JpegDpi;
    // resolution written into PNG files, dots per inch (0: none written)
    int32_t PngDpi;
    bool ReduceQuality;  // reductions to 16 and 256 colours in the quality mode
    bool PngSmall;       // the PNG writer picks the filtering that gives the smaller file
};

extern TSettings Settings;

// The record a first run starts with.
TSettings DefaultSettings();

// Reads every field. A value that cannot be read (not text, or a colour text that is
// neither a name nor a number) gives its field the default and the load goes on; the
// returned texts name each such value, for the caller to report in one message.
[[nodiscard]] QStringList LoadSettings();

// Writes every field. The file is replaced in one step: a failure or a crash during the
// save leaves the previous file intact. Raises EWriteError on failure.
void SaveSettings();

// One colour value as colour text in the given group of the store.
TColor ReadColorSetting(const QString& section, const QString& name, TColor defaultColor);
void WriteColorSetting(const QString& section, const QString& name, TColor color);

// The store's file: <XDG config folder>/Tavari/Glimmo.conf. Follows XDG_CONFIG_HOME, so
// tests point it at a folder of their own.
QString SettingsFilePath();

}  // namespace glimmo
