// The commands of ravelin-cli: one row each, with the request it builds through the protocol
// core exactly as the console builds it for the same inputs, and how its reply is judged.
#pragma once

#include "cli/arguments.h"
#include "protocol/modbus_rtu.h"

#include <array>
#include <cstdint>
#include <string>
#include <variant>
#include <vector>

namespace cli {

using Bytes = std::vector<std::uint8_t>;

// Which check the reply gets and what it shows.
enum class Check {
    Registers,      // function 03: the console's register read
    InputRegisters, // function 04
    Bits,           // functions 01 and 02: the console's coil read
    Write,          // the echo of 05, 06 and 16
    PlcAddr,        // a register read shown as "PLCAddr: "
    Baud,           // a register read shown as 9600bps / 19200bps / data error!
};

struct Request {
    std::array<std::uint8_t, kMaxRequestLength> frame{};
    ExchangeInfo info{};
    Check check = Check::Registers;
    std::uint8_t slave = 0; // the frame's address byte
    std::int32_t start = 0; // first address shown
    unsigned count = 0;     // values asked for
    bool broadcast = false; // changes every device on the line: needs confirmation
    Bytes bytes() const { return Bytes(frame.begin(), frame.begin() + info.requestLength); }
};

using BuildResult = std::variant<Request, UsageError>;

struct CommandRow {
    const char* name;
    const char* arguments; // as the help shows them: "ADDR [COUNT]"
    std::size_t minArgs;
    std::size_t maxArgs;
    BuildResult (*build)(const Invocation& inv);
};

// Every command that sends one request; scan and list-ports are not among them.
const std::vector<CommandRow>& Commands();
const CommandRow* FindCommand(const std::string& name);

// The request of `inv.command`, or why the arguments are no good.
BuildResult BuildRequest(const Invocation& inv);

// The read of the station address at slave 0, as read-plc-address sends it.
Request PlcAddrRead();

} // namespace cli
