// The console's commands by name, their buttons, and the request each sends with the
// start-up form: one table for the console's tests on Linux and ravelin.exe under wine.
#pragma once

#include "res/resource.h"

#include <ostream>

namespace ravelin_test {

// The request each command of the command set sends with the start-up form (printed
// frames), named as in the console's table; a test holds the two tables to the same rows.
struct Command {
    const char* name;
    int button;
    const char* request;
};
inline void PrintTo(const Command& command, std::ostream* os) {
    *os << command.name;
}
inline constexpr Command kCommands[] = {
    {"WriteRegister", IDC_WRITE_REGISTER, "01 06 00 00 12 34 84 BD"},
    {"ReadRegister", IDC_READ_REGISTER, "01 03 00 00 00 01 84 0A"},
    {"WritePlcAddress", IDC_WRITE_PLC_ADDR, "00 06 4D 00 00 01 5E B7"},
    {"ReadPlcAddress", IDC_READ_PLC_ADDR, "00 03 4D 00 00 01 92 B7"},
    {"ReadBaudRate", IDC_READ_BAUD, "01 03 4D 01 00 01 C2 A6"},
    {"WriteBaudRate", IDC_WRITE_BAUD, "01 06 4D 01 56 78 F0 E4"},
    {"ReadCoil", IDC_READ_COIL, "01 01 00 00 00 01 FD CA"},
};

} // namespace ravelin_test
