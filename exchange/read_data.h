// What a checked reply shows in Read Data: its values and their lines.
#pragma once

#include "exchange/request.h"
#include "protocol/modbus_rtu.h"

#include <cstdint>
#include <span>
#include <string>
#include <vector>

// One value a reply carries, under its own address (the whole 32-bit sum of start and
// offset, not cut to 16 bits, as Read Data shows it).
struct ReadValue {
    std::uint32_t address = 0;
    unsigned value = 0;
};

// The coils or inputs of a correct bit reply, at most `count` and no more than the reply's
// byte count carries. Each bit is decoded through the bit check, one call per bit, which
// overwrites result[0..1].
std::vector<ReadValue> CoilValues(std::int32_t start, unsigned count,
                                  std::span<const std::uint8_t> reply, const ExpectedReply& info,
                                  std::span<std::uint8_t> result);
// The registers of a correct register reply, from the result the check left (pairs stored
// from the reply's end), at most `count` and only the whole registers the reply's byte count
// carries, each under its own address.
std::vector<ReadValue> RegisterValues(std::int32_t start, unsigned count, std::uint8_t byteCount,
                                      std::span<const std::uint8_t> result);

// The values a correct reply's data (byte count, then the bytes) carries for `request`, as
// CoilValues and RegisterValues give them: for a line that frames its replies, whose PDU
// comes without a CRC.
std::vector<ReadValue> DataValues(const exchange::Request& request,
                                  std::span<const std::uint8_t> data);

// "M%02x:%2x\r\n" per coil.
std::string CoilLines(const std::vector<ReadValue>& values);
void AppendCoilLine(std::string& out, const ReadValue& v);
// "R %04x ：%04X\t\r\n" per register.
std::string RegisterLines(const std::vector<ReadValue>& values);
void AppendRegisterLine(std::string& out, const ReadValue& v);
// The baud-rate code as Read Data shows it: "9600bps", "19200bps", else "data error!".
std::string BaudText(unsigned code);
// Read PLC Address's label; a correct reply adds the address in hexadecimal digits.
inline constexpr const char* kPlcAddrLabel = "PLCAddr: ";
std::string PlcAddrText(unsigned address);
