// A serial port as a Link: termios on POSIX (serial_posix.cpp), the COMM API on Windows.
#pragma once

#include "link/link.h"
#include "link/ports/port_names.h"
#include "link/serial/rs485.h"

#include <memory>

// The line to the device `target` leads to, with RS-485 direction as `rs485` asks; nothing is
// opened before open().
std::unique_ptr<Link> MakeSerialLine(const PortTarget& target, Rs485Mode rs485 = Rs485Mode::Off);
