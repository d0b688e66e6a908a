// What the system does to USB serial adapters that a user can undo: an FTDI adapter that
// holds replies back, and brltty taking an adapter away. No Qt: texts over what the platform
// reports, shared by the console and ravelin-cli.
#pragma once

#include "link/ports/port_names.h"
#include "platform/platform.h"

#include <string>

namespace serial_text {

// After "no device" or "no such device": the adapter a listing had is gone and brltty is
// installed, so what brltty does and the command that stops it; empty when that is not so.
std::string GoneAdapterAdvice(const PortTarget& target);

// For the open device behind `target`, an FTDI adapter whose latency timer is above 1 ms:
// what it costs and how to set it to 1 ms, after `where` ("COM1 (/dev/ttyUSB0)"); empty
// for any other device, or when the timer cannot be read.
std::string SlowAdapterNote(const std::string& where, const PortTarget& target,
                            const platform::PortRoots& roots = {});

} // namespace serial_text
