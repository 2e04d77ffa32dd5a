// The rules of the options dialog that need no widget: which page a file type opens on,
// which preset a resolution presses, and the corrections made when OK stores the values.
#pragma once

#include <cstdint>
#include <optional>

#include "settings/SaveFileTypes.h"

namespace glimmo {

enum class TConfigPage { Main, Bmp, Jpeg, Png, Option };

// The page shown first for a file type of the save dialog: its encoder's page; the PNG
// page when there is no type.
TConfigPage PageForFileType(std::optional<TSaveFileType> type);

// The resolutions of the three preset buttons of a page, in button order.
inline constexpr int32_t PresetDpi[3] = {72, 96, 144};
// The button a resolution presses (0, 1 or 2), or -1: all three are up.
int PresetForDpi(long double dpi);

// A number field's value as an integer field takes it: truncated.
int32_t TruncatedValue(long double value);
// Wait is at least 50 milliseconds, Quality at least 1.
inline constexpr int32_t MinimumWait = 50;
inline constexpr int32_t MinimumQuality = 1;
// Quality is cut to 100 while it is typed.
inline constexpr int32_t MaximumQuality = 100;

}  // namespace glimmo
