// What one transaction asks: a request value, and the frame it goes out as. The frame comes
// from the protocol core's builders, so the console and ravelin-cli send the same bytes.
#pragma once

#include "protocol/codes.h"
#include "protocol/modbus_rtu.h"

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace exchange {

// How a reply's data is shown: as the values the function reads, or as one of the device's
// parameter registers.
enum class Display {
    Values,  // registers "R 0000 ：1000", bits "M00: 1"; a write shows nothing
    PlcAddr, // "PLCAddr: 7"
    Baud,    // "9600bps", "19200bps", "data error!"
    Raw,     // the frame in `data` goes out as it stands; its reply is judged by its function
};

struct Request {
    std::string command;           // the command it comes from: "ReadRegister", "read-registers"
    protocol::Function function{}; // 0x01 .. 0x06, 0x0F, 0x10, 0x08, 0x16, 0x17, 0x2B
    // 0x08: `address` is the sub-function; 0x16: `values` are the AND and OR masks;
    // 0x2B/0x0E: `count` is the read code and `address` the first object.
    std::uint8_t station = 0; // 0 reaches every device
    std::int32_t address = 0; // as given; the frame carries its low 16 bits, Read Data all
    unsigned count = 0;       // bits or registers read, coils or registers written by 0x0F
                              // and 0x10
    std::vector<std::int32_t> values; // written: one for 0x05 (non-zero is ON) and 0x06,
                                      // `count` for 0x0F (non-zero is ON) and 0x10, low 16
                                      // bits each
    Display display = Display::Values;
    std::int32_t writeAddress = 0;   // 0x17: where `values` are written; `address` is read
    std::vector<std::uint8_t> data{}; // 0x08: the query data; Display::Raw: the whole frame

    friend bool operator==(const Request&, const Request&) = default;
};

// The request frame and what reply it expects, as its builder left them for the check.
struct Frame {
    std::array<std::uint8_t, kMaxRequestLength> bytes{};
    ExpectedReply info{};

    std::span<const std::uint8_t> sent() const { return {bytes.data(), info.requestLength}; }
};

// Through the protocol core: a function it has no builder for, or a 0x0F or 0x10 request
// whose count does not fit (above 1968 or 123, or more than the values given), gives an empty
// frame. A bit read of more than 255 takes the two-byte builder.
Frame BuildFrame(const Request& request);

using protocol::ReadsBits;
using protocol::ReadsRegisters;
// The functions that change a device's data: 0x05, 0x06, 0x0F, 0x10, 0x16 and 0x17.
bool IsWrite(protocol::Function function);

} // namespace exchange
