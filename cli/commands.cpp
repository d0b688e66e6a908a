#include "cli/commands.h"

#include "cli/messages.h"
#include "cli/more_commands.h"
#include "exchange/frame_request.h"
#include "values/references.h"

#include <cstdio>
#include <sstream>

namespace cli {

using F = protocol::Function;

UsageError BadArgument(const char* command, const char* name, const std::string& given,
                       const char* range) {
    return {std::string(command) + ": " + name + " \"" + Echo(given) + "\" is not " + range};
}

// The table of the data a command reaches, for the references it takes.
values::Table TableOf(const std::string& command) {
    if (command == "read-input-registers")
        return values::Table::InputRegisters;
    if (command == "read-coils" || command == "write-coil" || command == "write-coils")
        return values::Table::Coils;
    if (command == "read-inputs")
        return values::Table::DiscreteInputs;
    return values::Table::HoldingRegisters;
}

namespace {

// The table's own reads and writes; mask-write and read-write say theirs in the help.
bool OfOneTable(const CommandRow& row) {
    const std::string name = row.name;
    return *row.arguments == 'A' && (name.rfind("read-", 0) == 0 || name.rfind("write-", 0) == 0);
}

std::string CommandsOf(values::Table table) {
    std::string names;
    for (const CommandRow& row : Commands())
        if (OfOneTable(row) && TableOf(row.name) == table)
            names += (names.empty() ? "" : ", ") + std::string(row.name);
    return names;
}

} // namespace

bool Address(const Invocation& inv, std::size_t at, std::int32_t& address, BuildResult& error) {
    const auto parsed = values::ParseAddress(inv.arguments[at]);
    if (const auto* why = std::get_if<std::string>(&parsed)) {
        // The reason repeats the argument: only one that a message repeats whole.
        const std::string& given = inv.arguments[at];
        error = Echo(given) == given ? UsageError{inv.command + ": ADDR " + *why}
                                     : BadArgument(inv.command.c_str(), "ADDR", given,
                                                   "an address (hexadecimal 0..FFFF)");
        return false;
    }
    const values::Address& a = std::get<values::Address>(parsed);
    if (a.table && *a.table != TableOf(inv.command)) {
        error = UsageError{inv.command + ": ADDR " + a.reference + " is a reference of " +
                           values::TableName(*a.table) + ", for " + CommandsOf(*a.table)};
        return false;
    }
    address = a.wire;
    return true;
}

namespace {

// An absent COUNT means 1 and is no error. `hi` is the limit of the function code and also goes
// into the message, so a count of 126 for read-registers is refused with "a count (decimal
// 1..125)".
bool Count(const Invocation& inv, long hi, unsigned& count, BuildResult& error) {
    if (inv.arguments.size() < 2) {
        count = 1;
        return true;
    }
    const auto parsed = ParseDecimal(inv.arguments[1], 1, hi);
    if (!parsed) {
        const std::string range = "a count (decimal 1.." + std::to_string(hi) + ")";
        error = BadArgument(inv.command.c_str(), "COUNT", inv.arguments[1], range.c_str());
        return false;
    }
    count = static_cast<unsigned>(*parsed);
    return true;
}

Request Read(const Invocation& inv, protocol::Function function, std::uint8_t station,
             std::int32_t start, unsigned count, exchange::Display display) {
    return {inv.command, function, station, start, count, {}, display};
}

Request Write(const Invocation& inv, protocol::Function function, std::uint8_t station,
              std::int32_t address, std::vector<std::int32_t> values) {
    const auto count = static_cast<unsigned>(values.size());
    return {inv.command,
            function,
            station,
            address,
            count,
            std::move(values),
            exchange::Display::Values};
}

std::uint8_t Slave(const Invocation& inv) {
    return static_cast<std::uint8_t>(inv.slave);
}

template <protocol::Function Function, long Max>
BuildResult MakeRead(const Invocation& inv) {
    // Holds an empty Request until a helper puts a UsageError in it; it is returned only in that
    // case.
    BuildResult result;
    std::int32_t start = 0;
    unsigned count = 0;
    // ADDR is judged first, and a bad one ends the test, so the message names the first wrong
    // word.
    if (!Address(inv, 0, start, result) || !Count(inv, Max, count, result))
        return result;
    return Read(inv, Function, Slave(inv), start, count, exchange::Display::Values);
}

BuildResult MakeWriteRegister(const Invocation& inv) {
    BuildResult result;
    std::int32_t address = 0;
    if (!Address(inv, 0, address, result))
        return result;
    const auto value = ParseHexWord(inv.arguments[1]);
    if (!value)
        return BadArgument("write-register", "VALUE", inv.arguments[1],
                           "a register value (hexadecimal 0..FFFF)");
    return Write(inv, F::WriteSingleRegister, Slave(inv), address,
                 {static_cast<std::int32_t>(*value)});
}

BuildResult MakeWriteRegisters(const Invocation& inv) {
    BuildResult result;
    std::int32_t address = 0;
    if (!Address(inv, 0, address, result))
        return result;
    std::vector<std::int32_t> values;
    std::stringstream list(inv.arguments[1]);
    std::string item;
    while (std::getline(list, item, ',')) {
        const auto value = ParseHexWord(item);
        if (!value)
            return BadArgument("write-registers", "value", item,
                               "a register value (hexadecimal 0..FFFF)");
        values.push_back(static_cast<std::int32_t>(*value));
    }
    if (values.empty() || values.size() > static_cast<std::size_t>(kMaxWriteRegisters) ||
        inv.arguments[1].back() == ',')
        return BadArgument("write-registers", "V1,V2,...", inv.arguments[1],
                           "a list of 1..123 values");
    return Write(inv, F::WriteMultipleRegisters, Slave(inv), address, std::move(values));
}

BuildResult MakeWriteCoils(const Invocation& inv) {
    BuildResult result;
    std::int32_t address = 0;
    if (!Address(inv, 0, address, result))
        return result;
    std::vector<std::int32_t> states;
    std::stringstream list(inv.arguments[1]);
    std::string item;
    while (std::getline(list, item, ',')) {
        if (item != "0" && item != "1")
            return BadArgument("write-coils", "state", item, "a coil state (1 for on, 0 for off)");
        states.push_back(item == "1" ? 1 : 0);
    }
    if (states.empty() || states.size() > static_cast<std::size_t>(kMaxWriteCoils) ||
        inv.arguments[1].back() == ',')
        return BadArgument("write-coils", "S1,S2,...", inv.arguments[1],
                           "a list of 1..1968 coil states");
    return Write(inv, F::WriteMultipleCoils, Slave(inv), address, std::move(states));
}

BuildResult MakeWriteCoil(const Invocation& inv) {
    BuildResult result;
    std::int32_t address = 0;
    if (!Address(inv, 0, address, result))
        return result;
    const std::string& state = inv.arguments[1];
    if (state != "on" && state != "off")
        return BadArgument("write-coil", "state", state, "on or off");
    return Write(inv, F::WriteSingleCoil, Slave(inv), address, {state == "on" ? 1 : 0});
}

// Takes the shared request of PlcAddrRead, so --slave has no effect: the station is 0.
BuildResult MakeReadPlcAddr(const Invocation& inv) {
    Request r = PlcAddrRead();
    r.command = inv.command;
    return r;
}

BuildResult MakeWritePlcAddr(const Invocation& inv) {
    const auto address = ParseDecimal(inv.arguments[0], 1, 247);
    if (!address)
        return BadArgument("write-plc-address", "N", inv.arguments[0],
                           "a station address (decimal 1..247)");
    return Write(inv, F::WriteSingleRegister, 0, kPlcAddrRegister,
                 {static_cast<std::int32_t>(*address)});
}

BuildResult MakeReadBaud(const Invocation& inv) {
    return Read(inv, F::ReadHoldingRegisters, Slave(inv), kBaudRegister, 1,
                exchange::Display::Baud);
}

BuildResult MakeWriteBaud(const Invocation& inv) {
    // Hexadecimal as the console's Write Data field: any 16-bit code can be stored.
    const auto code = ParseHexWord(inv.arguments[0]);
    if (!code)
        return BadArgument("write-baud", "CODE", inv.arguments[0],
                           "a baud-rate code (hexadecimal 0..FFFF; 0 = 9600, 1 = 19200)");
    return Write(inv, F::WriteSingleRegister, Slave(inv), kBaudRegister,
                 {static_cast<std::int32_t>(*code)});
}

} // namespace

Request PlcAddrRead() {
    return {"read-plc-address",        F::ReadHoldingRegisters, 0, kPlcAddrRegister, 1, {},
            exchange::Display::PlcAddr};
}

// Judges the request, not the command name: write-register with --slave 0 counts as well, while
// read-plc-address at station 0 does not.
bool ChangesEveryDevice(const Request& request) {
    return request.station == 0 && exchange::IsWrite(request.function);
}

bool NeedsNoReply(const Request& request) {
    return exchange::ExpectsNoReply(request); // the rule a listener keeps too
}

std::string WhatItWrites(const Request& r) {
    const auto hex = [](std::int64_t value) {
        char text[16];
        std::snprintf(text, sizeof text, "%04X", static_cast<unsigned>(value & 0xFFFF));
        return std::string(text);
    };
    const std::int32_t first = r.values.empty() ? 0 : r.values.front();
    std::string list;
    for (const std::int32_t v : r.values)
        list += (list.empty() ? "" : ",") +
                (r.function == F::WriteMultipleCoils ? std::to_string(v) : hex(v));
    const std::string last = hex(r.address + static_cast<std::int32_t>(r.count) - 1);
    if (const std::string more = WhatMoreWrites(r); !more.empty())
        return more;
    if (r.function == F::WriteSingleCoil)
        return "sets coil " + hex(r.address) + (first != 0 ? " on" : " off");
    if (r.function == F::WriteMultipleCoils)
        return "sets coils " + hex(r.address) + ".." + last + " to " + Echo(list);
    if (r.function == F::WriteMultipleRegisters)
        return "writes " + Echo(list) + " to registers " + hex(r.address) + ".." + last;
    if (r.address == kPlcAddrRegister)
        return "takes station address " + std::to_string(first);
    return "writes " + hex(first) + " to register " + hex(r.address);
}

const std::vector<CommandRow>& Commands() {
    static const std::vector<CommandRow> rows = {
        {"read-registers", "ADDR [COUNT]", 1, 2, MakeRead<F::ReadHoldingRegisters, 125>},
        {"read-input-registers", "ADDR [COUNT]", 1, 2, MakeRead<F::ReadInputRegisters, 125>},
        {"read-coils", "ADDR [COUNT]", 1, 2, MakeRead<F::ReadCoils, kMaxReadBits>},
        {"read-inputs", "ADDR [COUNT]", 1, 2, MakeRead<F::ReadDiscreteInputs, kMaxReadBits>},
        {"write-register", "ADDR VALUE", 2, 2, MakeWriteRegister},
        {"write-registers", "ADDR V1,V2,...", 2, 2, MakeWriteRegisters},
        {"write-coil", "ADDR on|off", 2, 2, MakeWriteCoil},
        {"write-coils", "ADDR S1,S2,...", 2, 2, MakeWriteCoils},
        {"read-plc-address", "", 0, 0, MakeReadPlcAddr},
        {"write-plc-address", "N", 1, 1, MakeWritePlcAddr},
        {"read-baud", "", 0, 0, MakeReadBaud},
        {"write-baud", "CODE", 1, 1, MakeWriteBaud},
        {"mask-write", "ADDR AND OR", 3, 3, MakeMaskWrite},
        {"read-write", "READ_ADDR COUNT WRITE_ADDR V1,V2,...", 4, 4, MakeReadWrite},
        {"diagnose", "", 0, 0, MakeDiagnose},
        {"raw", "HEX...", 1, kMaxRawWords, MakeRaw},
    };
    return rows;
}

// Returns nullptr for a name without a row, which includes commands that do not map to one
// request, such as scan.
const CommandRow* FindCommand(const std::string& name) {
    for (const CommandRow& row : Commands())
        if (name == row.name)
            return &row;
    return nullptr;
}

BuildResult BuildRequest(const Invocation& inv) {
    const CommandRow* row = FindCommand(inv.command);
    if (row == nullptr)
        return UsageError{"unknown command \"" + Echo(inv.command) + "\" (see --help)"};
    const std::size_t n = inv.arguments.size();
    if (n < row->minArgs || n > row->maxArgs) {
        std::string usage = std::string(row->name) + " takes ";
        // Tests the first character, not the pointer, to tell a command without arguments. One
        // argument to write-register gives "write-register takes ADDR VALUE (1 given)".
        usage += *row->arguments ? row->arguments : "no arguments";
        return UsageError{usage + " (" + std::to_string(n) + " given)"};
    }
    return row->build(inv);
}

} // namespace cli
