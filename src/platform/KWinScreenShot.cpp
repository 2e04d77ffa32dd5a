// Not built yet: the probe finds nothing.
#include "platform/WaylandSources.h"

namespace glimmo {

std::unique_ptr<TScreenSource> ProbeKWinScreenShot() {
    return nullptr;
}

}  // namespace glimmo
