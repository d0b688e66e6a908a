// User-readable texts of the serial component's errors: COM name, device path,
// the system's reason and, where it helps, what the user can do about it.
#pragma once

#include "link/port_names.h"

#include <QSerialPort>
#include <QString>
#include <string>

namespace serial_text {

// "COM1 (/dev/ttyUSB0)", or just "COM1" when no device is known.
std::string Where(const std::string& comName, const std::string& devicePath);

// Why opening failed, from Qt's error and a look at the device and its holders.
std::string OpenFailure(const PortTarget& target, QSerialPort::SerialPortError error,
                        const QString& reason);

// Another open of the same device holds it (a flock), whatever name it used.
std::string HeldByAnotherOpen(const PortTarget& target);

// The device went away while the port was open (adapter pulled, pty master closed).
std::string Vanished(const std::string& comName, const std::string& devicePath,
                     const std::string& reason);

} // namespace serial_text
