// What the journal records and the JSON line of each kind. Pure: the time is given.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace journal {

using Bytes = std::vector<std::uint8_t>;

// One value as Read Data shows it, with its address and value as numbers.
struct Value {
    std::string shown; // "R 0000 ：04D2"
    std::int64_t address = 0;
    std::int64_t value = 0;
};

// One request and what came of it.
struct Transaction {
    std::string command;  // the button's caption or the cli command
    std::string port;     // "COM1"
    std::string device;   // "/dev/ttyUSB0"
    std::string settings; // "9600,N,8,1"
    int slave = 0;
    Bytes request;
    Bytes response;
    std::string verdict; // as the user saw it, without the line break
    std::uint8_t status = 0; // STATUS_CORRECT, STATUS_EXCEPTION, STATUS_CRC_ERROR, STATUS_NO_RESPONSE
    std::vector<Value> values;
};

// "correct", "exception", "crc_error", "no_response".
std::string_view StatusName(std::uint8_t status);
// "01 03 00 00"; empty for no bytes.
std::string HexText(const Bytes& bytes);

// Each line ends in "\n". `time` is UTC, RFC 3339 with milliseconds.
std::string TransactionLine(std::string_view time, std::string_view source, std::string_view id,
                            const Transaction& transaction);
std::string LateLine(std::string_view time, std::string_view id, const Bytes& bytes);
std::string ErrorLine(std::string_view time, std::string_view source, std::string_view port,
                      std::string_view device, std::string_view message);
std::string OpenLine(std::string_view time, std::string_view source, std::string_view port,
                     std::string_view device, std::string_view settings);
std::string CloseLine(std::string_view time, std::string_view source, std::string_view port,
                      std::string_view device);

} // namespace journal
