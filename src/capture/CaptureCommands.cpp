/*
 * Gives the user-facing reason a capture command cannot run. Grab support is checked first, so its
 * reason comes before any reason tied to one command.
 */
#include "capture/CaptureCommands.h"

namespace glimmo {

std::string WhyUnavailable(TCaptureCommand command, const TWindowSystemFeatures& features) {
    if (!features.CanGrab()) return features.GrabMissing;
    switch (command) {
        case TCaptureCommand::ActiveWindow:
            return features.ActiveWindowMissing;
        case TCaptureCommand::Window:
            // Window works outright when the desktop picks windows itself; otherwise it reports
            // the window-list reason, as Control always does.
            return features.PicksWindows ? std::string() : features.WindowListMissing;
        case TCaptureCommand::Control:
            return features.WindowListMissing;
        case TCaptureCommand::FullScreen:
        case TCaptureCommand::Region:
        case TCaptureCommand::Series:
            break;
    }
    return {};
}

}  // namespace glimmo
