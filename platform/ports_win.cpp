// Serial ports on Windows: COMn is the system's own name for the device.
#include "platform/platform.h"

namespace platform {

bool ComNamesAreDevices() {
    return true;
}

} // namespace platform
