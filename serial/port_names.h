// "COMn" to a device: RAVELIN_COMn when set, else the n-th real serial port
// (USB and ACM adapters first, then on-board ports). On Windows COMn is COMn.
#pragma once

#include <string>
#include <vector>

struct PortTarget {
    std::string comName;    // "COM3"
    std::string devicePath; // "/dev/ttyUSB0"; empty when nothing is behind the name
    std::string origin; // how it was found, for tooltips: "RAVELIN_COM3=/dev/pts/3", "USB adapter
                        // ...", "no device"
};

PortTarget ResolveComPort(int number);
// COM1 .. COM<count> at once; the machine's ports are listed at most once for all of them.
std::vector<PortTarget> ResolveComPorts(int count);

// One serial port of the machine as the system lists it.
struct PortCandidate {
    std::string name;        // "ttyUSB0"
    std::string devicePath;  // "/dev/ttyUSB0"
    std::string description; // maker and product, may be empty
};

// The order COM1, COM2, ... take: ttyUSB and ttyACM adapters first, then the
// rest; by name within each group, numbers compared as numbers (ttyUSB2 < ttyUSB10).
std::vector<PortCandidate> OrderComPorts(std::vector<PortCandidate> ports);
