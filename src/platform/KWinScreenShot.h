// KDE Plasma's screenshot service (KWin's ScreenShot2 D-Bus interface): the whole
// workspace and the active window, the cursor drawn in on request. KWin serves only
// programs whose installed .desktop entry names this interface.
#pragma once

#include <memory>

#include "platform/WaylandSources.h"

namespace glimmo {

// Why KWin refused, for the user: the .desktop entry is missing.
extern const char* const KWinRefusedReason;

// Null unless the session bus has KWin serving the interface. AnswerLimitMs bounds each
// capture (the probe itself asks for no more than a property).
std::unique_ptr<TScreenSource> ProbeKWinScreenShot(int answerLimitMs);

}  // namespace glimmo
