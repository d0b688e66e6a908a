#include "exchange/cli_words.h"

#include "protocol/modbus_rtu.h"

#include <cstdio>

namespace exchange {
namespace {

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
    const bool one = r.count == 1 || r.function == 0x06;
    const std::int32_t value = r.values.empty() ? 0 : r.values.front();
    const std::uint16_t address = static_cast<std::uint16_t>(r.address & 0xFFFF);
    if (!one || (address != kPlcAddrRegister && address != kBaudRegister))
        return std::nullopt;
    if (address == kBaudRegister)
        return r.function == 0x03 ? Words{"read-baud"} : Words{"write-baud", Value(value)};
    if (r.station != 0)
        return std::nullopt;
    if (r.function == 0x03)
        return Words{"read-plc-address"};
    const int station = value & 0xFFFF;
    if (station >= 1 && station <= kMaxStation)
        return Words{"write-plc-address", std::to_string(station)};
    return std::nullopt;
}

std::optional<Words> Command(const Request& r) {
    if (r.function == 0x03 || r.function == 0x06)
        if (std::optional<Words> named = Parameter(r))
            return named;
    switch (r.function) {
    case 0x01:
        return Read("read-coils", r, kMaxReadBits);
    case 0x02:
        return Read("read-inputs", r, kMaxReadBits);
    case 0x03:
        return Read("read-registers", r, kMaxReadRegisters);
    case 0x04:
        return Read("read-input-registers", r, kMaxReadRegisters);
    case 0x05:
        if (r.values.empty())
            return std::nullopt;
        return Words{"write-coil", Hex(r.address), r.values.front() != 0 ? "on" : "off"};
    case 0x06:
        if (r.values.empty())
            return std::nullopt;
        return Words{"write-register", Hex(r.address), Value(r.values.front())};
    case 0x0F:
        return WriteList("write-coils", r, true, kMaxWriteCoils);
    case 0x10:
        return WriteList("write-registers", r, false, kMaxWriteRegisters);
    default:
        return std::nullopt;
    }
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
