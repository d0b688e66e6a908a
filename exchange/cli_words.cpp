#include "exchange/cli_words.h"

#include "protocol/modbus_rtu.h"

#include <cstdio>

namespace exchange {
namespace {

using protocol::Function;
using Words = std::vector<std::string>;

constexpr int kMaxStation = 247;
constexpr unsigned kMaxReadRegisters = 125;

// "0x" always: a bare five-digit number would be taken as a Modicon reference.
std::string Hex(std::int64_t value, const char* format = "0x%04X") {
    char text[16];
    std::snprintf(text, sizeof text, format, static_cast<unsigned>(value & 0xFFFF));
    return text;
}

std::string Value(std::int32_t value) {
    return Hex(value, "%04X");
}

std::optional<Words> Read(const char* command, const Request& r, unsigned most) {
    if (r.count < 1 || r.count > most)
        return std::nullopt;
    return Words{command, Hex(r.address), std::to_string(r.count)};
}

std::optional<Words> WriteList(const char* command, const Request& r, bool bits, unsigned most) {
    if (r.count < 1 || r.count > most || r.values.size() < r.count)
        return std::nullopt;
    std::string list;
    for (unsigned i = 0; i < r.count; ++i)
        list += (i == 0 ? "" : ",") +
                (bits ? std::string(r.values[i] != 0 ? "1" : "0") : Value(r.values[i]));
    return Words{command, Hex(r.address), list};
}

// The station's own registers by their commands; the baud register with the station option.
std::optional<Words> Parameter(const Request& r) {
    const bool one = r.count == 1 || r.function == Function::WriteSingleRegister;
    const std::int32_t value = r.values.empty() ? 0 : r.values.front();
    const std::uint16_t address = static_cast<std::uint16_t>(r.address & 0xFFFF);
    if (!one || (address != kPlcAddrRegister && address != kBaudRegister))
        return std::nullopt;
    if (address == kBaudRegister)
        return r.function == Function::ReadHoldingRegisters ? Words{"read-baud"}
                                                            : Words{"write-baud", Value(value)};
    if (r.station != 0)
        return std::nullopt;
    if (r.function == Function::ReadHoldingRegisters)
        return Words{"read-plc-address"};
    const int station = value & 0xFFFF;
    if (station >= 1 && station <= kMaxStation)
        return Words{"write-plc-address", std::to_string(station)};
    return std::nullopt;
}

std::optional<Words> Command(const Request& r) {
    if (r.function == Function::ReadHoldingRegisters ||
        r.function == Function::WriteSingleRegister)
        if (std::optional<Words> named = Parameter(r))
            return named;
    switch (r.function) {
    case Function::ReadCoils:
        return Read("read-coils", r, kMaxReadBits);
    case Function::ReadDiscreteInputs:
        return Read("read-inputs", r, kMaxReadBits);
    case Function::ReadHoldingRegisters:
        return Read("read-registers", r, kMaxReadRegisters);
    case Function::ReadInputRegisters:
        return Read("read-input-registers", r, kMaxReadRegisters);
    case Function::WriteSingleCoil:
        if (r.values.empty())
            return std::nullopt;
        return Words{"write-coil", Hex(r.address), r.values.front() != 0 ? "on" : "off"};
    case Function::WriteSingleRegister:
        if (r.values.empty())
            return std::nullopt;
        return Words{"write-register", Hex(r.address), Value(r.values.front())};
    case Function::WriteMultipleCoils:
        return WriteList("write-coils", r, true, kMaxWriteCoils);
    case Function::WriteMultipleRegisters:
        return WriteList("write-registers", r, false, kMaxWriteRegisters);
    case Function::Diagnostics: // no console command sends these
    case Function::MaskWriteRegister:
    case Function::ReadWriteMultipleRegisters:
    case Function::EncapsulatedInterface:
        break;
    }
    return std::nullopt; // a function code of no name
}

} // namespace

std::optional<std::vector<std::string>> CliWords(const Request& request) {
    if (request.station > kMaxStation)
        return std::nullopt;
    std::optional<Words> command = Command(request);
    if (!command)
        return std::nullopt;
    // The station-address commands name their station themselves.
    if (command->front().find("plc-address") != std::string::npos)
        return command;
    Words words{"-a", std::to_string(request.station)};
    words.insert(words.end(), command->begin(), command->end());
    return words;
}

} // namespace exchange
