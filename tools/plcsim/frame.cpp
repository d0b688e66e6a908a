/*
 * Checks raw bytes as Modbus RTU requests and answers questions about their fields. FrameProblem
 * is the gate: it tests size and CRC first, then the function code, and last the length that
 * RequestLength derives from the first bytes. The other helpers take requests that have come
 * through it and read fields at fixed offsets, high byte first, while the CRC goes low byte first.
 * Nothing here keeps state between calls.
 */
#include "frame.h"

#include <algorithm>
#include <cstdio>

namespace plcsim {

std::uint16_t Crc16(std::span<const std::uint8_t> bytes) {
    std::uint16_t crc = 0xFFFF;
    for (std::uint8_t b : bytes) {
        crc ^= b;
        for (int i = 0; i < 8; ++i) {
            // The lowest bit has to be read before the shift, which discards it; it decides
            // whether the polynomial is applied.
            const bool lsb = (crc & 1U) != 0;
            crc = static_cast<std::uint16_t>(crc >> 1);
            if (lsb) {
                crc ^= 0xA001;
            }
        }
    }
    return crc;
}

bool HasValidCrc(std::span<const std::uint8_t> frame) {
    // Four bytes are address, function and CRC. The test also keeps size() - 2 below from wrapping
    // round on a shorter frame.
    if (frame.size() < 4) {
        return false;
    }
    const std::uint16_t crc = Crc16(frame.first(frame.size() - 2));
    return frame[frame.size() - 2] == (crc & 0xFF) && frame[frame.size() - 1] == (crc >> 8);
}

// The buffer needs two spare bytes past length, which grows by 2. For 01 03 00 00 00 01 the CRC is
// 0x0A84, so 84 0A is appended.
void AppendCrc(std::uint8_t* frame, std::size_t& length) {
    const std::uint16_t crc = Crc16({frame, length});
    frame[length++] = static_cast<std::uint8_t>(crc & 0xFF);
    frame[length++] = static_cast<std::uint8_t>(crc >> 8);
}

namespace {
// A byte count that would make the frame longer than an RTU frame can be is no request.
std::optional<std::size_t> Bounded(std::size_t length) {
    // A 0x10 request with byte count 255 would take 9 + 255 = 264 bytes and gives nullopt; 247 is
    // the largest count that fits.
    return length <= kMaxFrame ? std::optional<std::size_t>(length) : std::nullopt;
}
} // namespace

std::optional<std::size_t> RequestLength(std::span<const std::uint8_t> head) {
    if (head.size() < 2) {
        return 0;
    }
    switch (head[1]) {
    case 0x01:
    case 0x02:
    case 0x03:
    case 0x04:
    case 0x05:
    case 0x06:
        return 8;
    case 0x11: // report server ID: no payload
        return 4;
    case 0x16: // mask write: address, AND, OR
        return 10;
    case 0x17: // byte count at offset 10
        if (head.size() < 11) {
            return 0;
        }
        return Bounded(std::size_t{13} + head[10]);
    case 0x2B: // MEI type, read code, object id
        return 7;
    case 0x0F:
    case 0x10: // byte count at offset 6
        if (head.size() < 7) {
            return 0;
        }
        // Nine bytes surround the data: seven up to the byte count and two of CRC. Two registers
        // give a byte count of 4 and a length of 13.
        return Bounded(std::size_t{9} + head[6]);
    default:
        return std::nullopt;
    }
}

std::string FrameProblem(std::span<const std::uint8_t> frame) {
    if (frame.size() > kMaxFrame)
        return "longer than any RTU frame";
    if (frame.size() < 4)
        return "incomplete frame";
    if (!HasValidCrc(frame))
        return "bad CRC";
    // This comes before the length check, so a write with a wrong byte count reaches the exception
    // reply instead of being dropped for its length.
    if (!IsSupportedFunction(frame[1]) || ByteCountDisagrees(frame))
        return ""; // answered with an exception
    // RequestLength has no case for 0x08, so it must be handled before that call. Six bytes are
    // address, function, sub-function and CRC.
    if (frame[1] == 0x08) // diagnostics: sub-function and any data, up to the silence
        return frame.size() >= 6 ? "" : "incomplete frame";
    const auto length = RequestLength(frame);
    if (!length || *length == 0)
        return "incomplete frame";
    if (frame.size() != *length)
        return std::to_string(frame.size()) + " bytes where the function takes " +
               std::to_string(*length);
    return "";
}

bool IsSupportedFunction(std::uint8_t function) {
    switch (function) {
    case 0x01:
    case 0x02:
    case 0x03:
    case 0x04:
    case 0x05:
    case 0x06:
    case 0x0F:
    case 0x10:
    case 0x11:
    case 0x08:
    case 0x16:
    case 0x17:
    case 0x2B:
        return true;
    default:
        return false;
    }
}

bool ByteCountDisagrees(std::span<const std::uint8_t> request) {
    // address, function, start, quantity, byte count and CRC: 9 bytes at the least
    if (request.size() < 9 || (request[1] != 0x0F && request[1] != 0x10))
        return false;
    const std::uint32_t quantity = Word(request, 4);
    // Ten coils need (10 + 7) / 8 = 2 bytes. The 32-bit arithmetic keeps 2 * quantity from
    // wrapping, so 128 registers expect 256, which no byte count can equal.
    const std::uint32_t expected = request[1] == 0x0F ? (quantity + 7) / 8 : 2 * quantity;
    return request[6] != expected;
}

bool Writes(std::uint8_t function) {
    return function == 0x05 || function == 0x0F || function == 0x16 || function == 0x17 ||
           WritesRegisters(function);
}

std::optional<AddressRange> TouchedRange(std::span<const std::uint8_t> request) {
    if (request.size() < 6) {
        return std::nullopt;
    }
    const std::uint32_t start = Word(request, 2);
    switch (request[1]) {
    case 0x01:
    case 0x02:
    case 0x03:
    case 0x04:
    case 0x0F:
    case 0x10: {
        const std::uint32_t quantity = Word(request, 4);
        // With a count of 0 the range would contain no address, and a rule set on the start
        // address would not be found.
        return AddressRange{start, quantity == 0 ? 1 : quantity};
    }
    case 0x05:
    case 0x06:
    case 0x16:
        return AddressRange{start, 1};
    case 0x17: // the registers read; those written are at offset 6
        return AddressRange{start, std::max<std::uint32_t>(Word(request, 4), 1)};
    default:
        return std::nullopt;
    }
}

bool WritesRegisters(std::uint8_t function) {
    return function == 0x06 || function == 0x10;
}

std::string HexText(std::span<const std::uint8_t> bytes) {
    std::string text;
    char cell[4];
    for (std::uint8_t b : bytes) {
        std::snprintf(cell, sizeof cell, "%02X", b);
        if (!text.empty()) {
            text += ' ';
        }
        text += cell;
    }
    return text;
}

} // namespace plcsim
