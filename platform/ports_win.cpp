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

// The kernel console is a POSIX matter: COMn is never one.
std::string ConsoleOf(const std::string&, const PortRoots&) {
    return {};
}

} // namespace platform
