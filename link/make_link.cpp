/*
 * Finds what a typed name leads to, then builds the matching line. MakeLink offers the target to
 * the TCP maker, then to the Modbus TCP maker; what both decline becomes a serial line.
 */
#include "link/make_link.h"

#include "link/serial/serial_line.h"
#include "link/tcp/modbus_tcp_link.h"
#include "link/tcp/tcp_link.h"

std::string NetworkNameRefusal(const std::string& name) {
    try {
        // Nothing is opened: the makers only read the name.
        if (!MakeTcpLink(name, name))
            MakeModbusTcpLink(name, name);
    } catch (const SerialError& error) {
        return error.what();
    }
    return "";
}

PortTarget ResolvePortName(const std::string& name) {
    // ComNumber gives 0 for "COM0" and "COM256", so these go on as device paths.
    if (const int number = ComNumber(name); number != 0)
        return ResolveComPort(number);
    return ResolveDevicePath(name);
}

std::unique_ptr<Link> MakeLink(const PortTarget& target, Rs485Mode rs485) {
    // A network port, named as it is or through RAVELIN_COMn.
    if (auto tcp = MakeTcpLink(target.devicePath, target.comName))
        return tcp;
    if (auto modbus = MakeModbusTcpLink(target.devicePath, target.comName))
        return modbus;
    return MakeSerialLine(target, rs485);
}

Rs485State Rs485InForce(const Link& link, Rs485Mode asked) {
    if (asked == Rs485Mode::Off)
        return {};
    // With settings not applied here, the answer is built from `asked`; link.rs485() is not
    // consulted.
    if (!link.settingsApplied()) {
        Rs485State server;
        server.mode = asked;
        server.control = Rs485Control::NotApplicable;
        return server;
    }
    return link.rs485();
}
