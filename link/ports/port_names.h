// "COMn" to a device: RAVELIN_COMn when set, else the n-th real serial port
// (USB and ACM adapters first, then on-board ports). On Windows COMn is COMn, described by
// the system's list of its ports.
// No Qt: the console and a command-line front end share it.
#pragma once

#include "platform/platform.h"

#include <cstddef>
#include <string>
#include <vector>

// One serial port of the machine as the system lists it.
using PortCandidate = platform::SerialPort;

// How a COM name found its device.
enum class PortChoice {
    Variable,   // RAVELIN_COMn names it
    Adapter,    // the n-th of the machine's ports, a USB or ACM adapter
    OnBoard,    // the n-th of the machine's ports, an on-board UART
    None,       // the machine has fewer ports than n
    Console,    // the n-th of the machine's ports is the kernel's console: not used
    SystemName, // COMn is the system's own name (Windows), for a port the system lists
    Unlisted,   // COMn is the system's own name, but the system lists no such port (Windows)
};

struct PortTarget {
    std::string comName;    // "COM3"
    std::string devicePath; // what is opened: "/dev/ttyUSB0"; empty when nothing is behind
    std::string linkPath;   // the link RAVELIN_COMn named ("/dev/serial/by-id/..."), else empty
    std::string origin;     // how it was found, for tooltips: "RAVELIN_COM3=/dev/pts/3",
                            // "USB adapter /dev/ttyUSB0 = /dev/serial/by-id/...", "no device"
    PortChoice choice = PortChoice::None;
    PortCandidate port;       // what the system says of the device (adapters, on-board ports)
    std::size_t adapters = 0; // USB and ACM adapters the machine has (when it was listed)
    std::size_t ports = 0;    // all its serial ports (when it was listed)
    std::string warning;      // what to know before using it: "/dev/ttyS0 is this machine's
                              // console"; empty when nothing
    std::string gone;   // the USB adapter this name led to at an earlier listing, when this
                        // listing no longer has it ("/dev/ttyUSB0"); else empty
    std::string brltty; // where brltty is installed, for a USB adapter listed now or gone
                        // since (brltty can take it away); empty when it is not
};

// 1..255 for "COM1".."COM255" (any case), 0 for anything else.
int ComNumber(const std::string& name);

// The COM names past COM<after> this machine has, in number order: on Windows each COMn the
// system lists; elsewhere each RAVELIN_COMn that is set. Adapters often come up as COM7 and
// above on Windows, so a list that stops at COM6 must take these on.
std::vector<std::string> FurtherComNames(int after);

PortTarget ResolveComPort(int number, const platform::PortRoots& roots = {});
// COM1 .. COM<count> at once; the machine's ports are listed at most once for all of them.
std::vector<PortTarget> ResolveComPorts(int count, const platform::PortRoots& roots = {});
// The same over ports already listed and put in COM order (OrderComPorts).
std::vector<PortTarget> ResolveComPorts(int count, const std::vector<PortCandidate>& ports);
// A device named by its path ("-p /dev/ttyUSB0"): the name is the device, with a warning
// when it is the kernel's console.
PortTarget ResolveDevicePath(const std::string& path, const platform::PortRoots& roots = {});

// Why Open finds nothing to open behind a COM name (devicePath empty): "COM1: no device (...)",
// or "COM1: /dev/ttyS0 is this machine's console, not used (...)"; for an adapter that has
// gone since the last listing, with brltty installed, what brltty does and how to stop it.
std::string NoDeviceMessage(const PortTarget& target);

// The port list's tooltip: "COM1: USB adapter /dev/ttyUSB0 = /dev/serial/by-id/... (FTDI
// FT232R USB UART, serial A10K1234)".
std::string PortToolTip(const PortTarget& target);
// The device as messages name it: "/dev/ttyUSB0", or "/dev/ttyUSB0 = /dev/serial/by-id/..."
// when RAVELIN_COMn named a link.
std::string ShownPath(const PortTarget& target);
// Why this device, in a few words: "on-board port; no USB adapter found".
std::string HowChosen(const PortTarget& target);
// Both together, and the warning if any: "COM1 = /dev/ttyS0 (on-board port; no USB adapter
// found)".
std::string OpenedNote(const PortTarget& target);

// "ttyUSB0", "ttyACM1": a USB serial adapter or an ACM modem-class device.
bool IsUsbAdapterName(const std::string& name);

// The order COM1, COM2, ... take: ttyUSB and ttyACM adapters first, then the
// rest; by name within each group, numbers compared as numbers (ttyUSB2 < ttyUSB10).
std::vector<PortCandidate> OrderComPorts(std::vector<PortCandidate> ports);
