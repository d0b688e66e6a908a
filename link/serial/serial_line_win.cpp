// The serial line of the factory on Windows: COMn is the device's own name.
#include "link/serial/serial_line.h"
#include "link/serial/serial_win.h"

std::unique_ptr<Link> MakeSerialLine(const PortTarget& target, Rs485Mode rs485) {
    return std::make_unique<Win32SerialLink>(target.devicePath, rs485);
}
