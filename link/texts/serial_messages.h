// User-readable texts of the serial line's errors: COM name, device path, the system's reason
// and, where it helps, what the user can do about it.
#pragma once

#include "link/ports/port_names.h"

#include <string>

namespace serial_text {

// "COM1 (/dev/ttyUSB0)", or just "COM1" when no device is known.
std::string Where(const std::string& comName, const std::string& devicePath);

// Why opening failed, from the system's error code (errno) and a look at the device and its
// holders: "no such device (...)" (with brltty's part in it where that is likely),
// "Permission denied" with advice, "in use by another program: ...", else "cannot open the
// port (...)".
std::string OpenFailure(const PortTarget& target, int code);

// A live process holds the device's lock file (`holder` 0: the file cannot be read).
std::string HeldByLockFile(const PortTarget& target, long holder, const std::string& lockPath);

// Another open of the same device holds it (a flock), whatever name it used.
std::string HeldByAnotherOpen(const PortTarget& target);

// The line is gone (adapter pulled, pty master closed): what every access after it says.
std::string Gone(const std::string& comName, const std::string& devicePath,
                 const std::string& reason);
// The same, once the port has been closed because of it.
std::string Vanished(const std::string& comName, const std::string& devicePath,
                     const std::string& reason);

} // namespace serial_text
