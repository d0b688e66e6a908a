// Serial ports on POSIX: device files under /dev, found through sysfs.
#include "platform/platform.h"

namespace platform {

bool ComNamesAreDevices() {
    return false;
}

} // namespace platform
