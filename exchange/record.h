// The journal's record of one transaction: what was sent, what came back and what it meant.
#pragma once

#include "protocol/codes.h"

#include <cstdint>
#include <string>
#include <vector>

namespace exchange {

// One value as Read Data shows it, with its address and value as numbers.
struct RecordValue {
    std::string shown; // "R 0000 ：04D2"
    std::int64_t address = 0;
    std::int64_t value = 0;
};

struct Record {
    std::string command;  // the button's caption or the cli command
    std::string port;     // "COM1"
    std::string device;   // "/dev/ttyUSB0"
    std::string settings; // "9600,N,8,1"
    int slave = 0;        // the request's station byte: 0 for a broadcast
    std::vector<std::uint8_t> request;
    std::vector<std::uint8_t> response; // after the echo and the frames passed over
    std::vector<std::uint8_t> echo;     // the request as the line gave it back
    // Whole frames from other stations that came before the response and were passed over.
    std::vector<std::vector<std::uint8_t>> passedOver;
    std::string verdict; // as the user saw it, without the line break
    protocol::Status status = protocol::Status::NoResponse;
    std::vector<RecordValue> values;
    // A read shown as typed values (ravelin-cli --type): the type, the word order of a 32-bit
    // type, and the values as its --json shows them, a JSON array; all empty otherwise.
    std::string type;      // "f32"
    std::string order;     // "CDAB"; empty for a 16-bit type
    std::string typedJson; // [{"address":16,"value":3.25,"text":"3.25","type":"f32",...}]
    // A read through a register map (ravelin-cli --map): its points by name with their values
    // in their units, a JSON array; empty otherwise.
    std::string pointsJson; // [{"name":"temp","address":"0x0000","value":21.5,"unit":"°C",...}]
    // The response time in milliseconds as JSON: "11.904", or "null" when nothing came back;
    // empty where the program does not measure it.
    std::string responseMs;
};

} // namespace exchange
