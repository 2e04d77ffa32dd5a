// The desktop portal's Screenshot interface (org.freedesktop.portal.Screenshot): the
// whole desktop without the cursor, on GNOME and any desktop that ships a portal. The
// first shot may wait for the user to grant the permission.
#pragma once

#include <memory>

#include "platform/WaylandSources.h"

namespace glimmo {

// Reasons for the user: the permission was refused; the cursor cannot be included.
extern const char* const PortalRefusedReason;
extern const char* const PortalNoCursorReason;

// Null unless the session bus serves (or can start) the portal with the interface.
// AnswerLimitMs bounds each shot, the user's answer to a permission question included.
std::unique_ptr<TScreenSource> ProbePortalScreenshot(int answerLimitMs);

}  // namespace glimmo
