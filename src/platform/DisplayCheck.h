// Whether the X display the program is about to use can be reached. Qt aborts the process
// when it cannot connect, so the program asks first and explains instead.
#pragma once

#include <optional>
#include <string>

namespace glimmo {

// The reason in one line when the X display named by DISPLAY cannot be opened; nothing
// when it can, or when another Qt platform than X11 was asked for (QT_QPA_PLATFORM).
std::optional<std::string> DisplayProblem();

}  // namespace glimmo
