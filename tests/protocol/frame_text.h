// Frames written in the tests the way they are printed: "01 03 00 00 00 0A C5 CD".
#pragma once

#include "protocol/modbus_rtu.h"

#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

using Bytes = std::vector<std::uint8_t>;

inline Bytes Frame(const std::string& text) {
    Bytes bytes;
    std::istringstream in(text);
    unsigned value = 0;
    while (in >> std::hex >> value) {
        bytes.push_back(static_cast<std::uint8_t>(value));
    }
    return bytes;
}

// Appends the CRC (low byte first). Used only where a test is about positions and bounds;
// the CRC itself is checked against printed frames.
inline Bytes WithCrc(Bytes bytes) {
    const std::uint16_t crc = ModbusCrc16(bytes.data(), static_cast<std::uint8_t>(bytes.size()));
    bytes.push_back(static_cast<std::uint8_t>(crc & 0xFFU));
    bytes.push_back(static_cast<std::uint8_t>(crc >> 8));
    return bytes;
}

inline std::ostream& operator<<(std::ostream& out, const ExchangeInfo& info) {
    return out << "{" << int{info.expectedLength} << ", 0x" << std::hex << int{info.exceptionCode}
               << std::dec << ", " << int{info.requestLength} << "}";
}

// A receive store as the console fills it: 0xCC throughout, the reply copied to its start;
// 128 bytes unless a test needs another size.
inline Bytes ReceiveStore(const Bytes& reply, std::size_t size = 128) {
    Bytes store(size, 0xCC);
    for (std::size_t i = 0; i < reply.size() && i < size; ++i) {
        store[i] = reply[i];
    }
    return store;
}

inline constexpr std::uint8_t kUntouched = 0xA5;
