// Windows has no sysfs latency timer to read and no brltty to take adapters away.
#include "platform/platform.h"

namespace platform {

LatencyTimer FtdiLatencyTimer(const std::string&, const PortRoots&) {
    return {};
}

std::string BrlttyInstalled(const PortRoots&) {
    return {};
}

} // namespace platform
