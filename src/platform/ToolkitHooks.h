// What the window system learns from the program's toolkit and its D-Bus side where the
// program has them: its own windows and the control finder on the accessibility bus. The
// command line's quick path has neither, and the window system does without.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "platform/AccessiblePlace.h"
#include "platform/WindowSystem.h"

namespace glimmo {

// This process's own native windows as its toolkit knows them: by their ids, which no
// other program can claim (a process id in _NET_WM_PID is anybody's to set). Without a
// query set, the process has none.
using TOwnWindowsQuery = std::vector<TWindowHandle> (*)();
void SetOwnWindowsQuery(TOwnWindowsQuery query);
std::vector<TWindowHandle> OwnNativeWindows();

// A control finder on the accessibility bus, given how the window system reads a window's
// facts; null where no bus runs. Without a maker set, no finder.
using TAccessibleFactsOf = std::function<std::optional<TAccessibleWindowFacts>(TWindowHandle)>;
using TAccessibleFinderMaker = std::unique_ptr<TControlFinder> (*)(TAccessibleFactsOf);
void SetAccessibleFinderMaker(TAccessibleFinderMaker maker);
std::unique_ptr<TControlFinder> MakeAccessibleFinder(TAccessibleFactsOf factsOf);

}  // namespace glimmo
