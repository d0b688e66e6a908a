// The one place a port name becomes a line: "COM3" (any case) through the COM names,
// "tcp:HOST:PORT" and "modbus-tcp:HOST[:PORT]" as network lines, anything else as the device
// path it is. Front ends take names from users and hand them here.
#pragma once

#include "link/link.h"
#include "link/ports/port_names.h"

#include <memory>
#include <string>

// Why `name` as a user typed it is no network port name ("tcp:host:0", "modbus-tcp:"): the
// line's own message; empty for a good one and for every other name.
std::string NetworkNameRefusal(const std::string& name);

// Where a name leads, looked up now (RAVELIN_COMn, the machine's ports).
PortTarget ResolvePortName(const std::string& name);

// The line to what `target` leads to, switching its RS-485 direction as `rs485` asks; nothing
// is opened before Link::open.
std::unique_ptr<Link> MakeLink(const PortTarget& target, Rs485Mode rs485 = Rs485Mode::Off);

// What switches the direction on the open `link` that MakeLink made with `asked`: a network
// line's is the server's, whatever was asked.
Rs485State Rs485InForce(const Link& link, Rs485Mode asked);
