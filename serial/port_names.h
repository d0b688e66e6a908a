// "COMn" to a device: RAVELIN_COMn when set, else the n-th real serial port
// (USB and ACM adapters first, then on-board ports). On Windows COMn is COMn.
#pragma once

#include <string>

struct PortTarget {
    std::string comName;    // "COM3"
    std::string devicePath; // "/dev/ttyUSB0"; empty when nothing is behind the name
    std::string origin;     // how it was found, for tooltips: "RAVELIN_COM3", "USB adapter", ...
};

PortTarget ResolveComPort(int number);
