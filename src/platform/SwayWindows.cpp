// Not built yet: the probe finds nothing.
#include "platform/WaylandSources.h"

namespace glimmo {

std::unique_ptr<TWindowSource> ProbeSwayWindows() {
    return nullptr;
}

}  // namespace glimmo
