/*
 * Turns hex text into bytes and back, and computes the checksum that closes a Modbus RTU frame.
 */
#include "tests/support/frame_text.h"

#include <cstdio>
#include <sstream>

Bytes Frame(const std::string& text) {
    Bytes bytes;
    std::istringstream in(text);
    unsigned value = 0;
    // Stops at the first token that is not hex, so the text after it is dropped.
    while (in >> std::hex >> value)
        bytes.push_back(static_cast<std::uint8_t>(value));
    return bytes;
}

std::string SpacedHex(const Bytes& bytes) {
    std::string out;
    // Two digits, the blank and the terminator.
    char pair[4];
    for (const std::uint8_t b : bytes) {
        std::snprintf(pair, sizeof pair, "%02X ", static_cast<unsigned>(b));
        out += pair;
    }
    return out;
}

unsigned TestCrc(const std::uint8_t* bytes, std::size_t length) {
    unsigned crc = 0xFFFF;
    for (std::size_t i = 0; i < length; ++i) {
        crc ^= bytes[i];
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 1U) ? (crc >> 1) ^ 0xA001U : crc >> 1;
    }
    return crc;
}

// For 01 06 00 00 12 34 the CRC is 0xBD84, so 84 and then BD are appended.
Bytes WithTestCrc(Bytes bytes) {
    const unsigned crc = TestCrc(bytes.data(), bytes.size());
    bytes.push_back(static_cast<std::uint8_t>(crc & 0xFFU));
    bytes.push_back(static_cast<std::uint8_t>(crc >> 8));
    return bytes;
}
