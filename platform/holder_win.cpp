// Who holds a device on Windows: the system does not say which process has a COM port.
#include "platform/platform.h"

namespace platform {

long PortHolder(const std::string&) {
    return 0;
}

// COM names are short and the system locks them itself.
OpenName NameToOpen(const std::string& devicePath) {
    return {devicePath, {}};
}

// A COM port refused as "access denied" is held by someone; its permissions never are.
bool MayReadWrite(const std::string&) {
    return true;
}

// COM ports have no owner, group or mode bits.
DeviceAccess AccessOf(const std::string&) {
    return {};
}

} // namespace platform
