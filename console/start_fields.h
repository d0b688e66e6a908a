// What a saved setup puts into the form as the console opens (ravelin --profile NAME): each
// field as a user would pick or type it. A field left empty keeps its start-up state.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

struct StartFields {
    std::string port;             // "COM3": picked in the port list, else typed into it
    std::string baud;             // "19200": picked in its list, else typed
    std::optional<int> parity;    // the parity list's index: 0 NONE, 1 ODD, 2 EVENT
    std::string dataBits;         // "8": picked, else typed
    std::string stopBits;         // "1": picked, else typed
    std::optional<std::uint8_t> plcAddr; // the PLC Address field
};
