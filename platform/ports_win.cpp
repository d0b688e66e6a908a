// Serial ports on Windows: COMn is the system's own name for the device.
#include "platform/platform.h"

namespace platform {

bool ComNamesAreDevices() {
    return true;
}

// COMn needs no listing to be opened: the name is the device.
std::vector<SerialPort> ListSerialPorts(const PortRoots&) {
    return {};
}

} // namespace platform
