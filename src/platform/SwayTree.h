// What sway's IPC replies say, read without sway: the visible windows of get_tree in
// desktop pixels with the focused one, and from get_outputs the desktop scale and the
// focused output. Replies that are not what sway sends read as empty.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/WindowSystem.h"

namespace glimmo {

struct TSwayWindows {
    std::vector<TWindowInfo> Windows;  // topmost first
    TWindowHandle Active = NoWindow;
};

// The windows of get_tree's reply, their rectangles (title bar and borders included)
// multiplied by DesktopScale.
TSwayWindows ParseSwayTree(const std::string& json, double desktopScale);

// The largest scale among the active outputs of get_outputs's reply; 1 where none.
double SwayDesktopScale(const std::string& json);

// The name of the focused output in get_outputs's reply.
std::optional<std::string> SwayFocusedOutput(const std::string& json);

}  // namespace glimmo
