// What each command of the console's table sends and shows against plcsim, by row name:
// one table for the console on Linux and ravelin.exe under wine. plcsim's register map:
// holding register a = 0x1000 + a, coil a ON when a is even, 0x4D00 the station address,
// 0x4D01 the baud code. "Write register" once plain and once with "Write words" ticked; each
// row sets the fields it needs, the others keep the start-up form's.
#pragma once

#include "res/resource.h"

#include <vector>

namespace ravelin_test {

struct Field {
    int id;
    const char* text;
};

struct CommandCase {
    const char* name;
    std::vector<Field> fields;
    bool words;          // "Write words" ticked
    const char* request; // as the Request field shows it
    const char* readData;
};

// The full-width colon of the Read Data lines.
#define RAVELIN_WIDE_COLON "\xEF\xBC\x9A"

inline const CommandCase kPlcsimCommandCases[] = {
    {"WriteRegister", {}, false, "01 06 00 00 12 34 84 BD ", ""},
    {"WriteRegister",
     {{IDC_WRITE_DATA, "123,12,1214"}, {IDC_REG_COUNT, "3"}},
     true,
     "01 10 00 00 00 03 06 01 23 00 12 12 14 8E 3C ",
     ""},
    {"ReadRegister",
     {{IDC_READ_ADDR, "10"}, {IDC_READ_COUNT, "2"}},
     false,
     "01 03 00 10 00 02 C5 CE ",
     "R 0010 " RAVELIN_WIDE_COLON "1010\t\r\nR 0011 " RAVELIN_WIDE_COLON "1011\t\r\n"},
    {"ReadCoil",
     {{IDC_COIL_ADDR, "A"}, {IDC_READ_COUNT, "3"}},
     false,
     "01 01 00 0A 00 03 5C 09 ",
     "M0a: 1\r\nM0b: 0\r\nM0c: 1\r\n"},
    {"ReadPlcAddress", {}, false, "00 03 4D 00 00 01 92 B7 ", "PLCAddr: 1"},
    {"ReadBaudRate", {}, false, "01 03 4D 01 00 01 C2 A6 ", "9600bps"},
    {"WritePlcAddress", {}, false, "00 06 4D 00 00 01 5E B7 ", ""},
    // Last: plcsim moves to the new baud rate after its reply.
    {"WriteBaudRate", {{IDC_WRITE_DATA, "1"}}, false, "01 06 4D 01 00 01 0E A6 ", ""},
};

} // namespace ravelin_test
