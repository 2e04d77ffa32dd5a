// Which Qt platform the program uses, and whether its display can be reached. Qt aborts
// the process when it cannot connect, so the program asks first and explains instead.
#pragma once

#include <optional>
#include <string>

namespace glimmo {

// In a Wayland session, asks Qt for its Wayland platform (X11 as the fallback) unless
// QT_QPA_PLATFORM chooses already, so the program's windows are native Wayland windows.
void ChooseQtPlatform();

// The reason in one line when the X display named by DISPLAY cannot be opened; nothing
// when it can, in a Wayland session whose display can be reached, or when another Qt
// platform than X11 was asked for (QT_QPA_PLATFORM).
std::optional<std::string> DisplayProblem();

}  // namespace glimmo
