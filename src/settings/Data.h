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
    int32_t Left;
    int32_t Top;
    int32_t Width;
    int32_t Height;
    TWindowState WindowState;
    int32_t Wait;
    TColor BkColor;
    int32_t Quality;
    bool Progress;
    bool NewWindow;
    bool MouseCapture;
    bool NoWait;
    bool ShowHint;
    int32_t Interval;
    int32_t Count;
    int32_t Compress;  // one of the Compress values below, or -1
    bool PngBkChk;
    TColor PngBkColor;
    bool TransChk;
    TColor TransColor;
    bool Interlace;
    bool Comment;
    QString LastFolder;
    int32_t LastFilter;
    int32_t BmpDpi;
    int32_t JpegDpi;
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
