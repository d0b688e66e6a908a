// Modbus TCP's framing: the same PDU (function code and data) as an RTU frame, behind a
// 7-byte MBAP header instead of the station byte, and without a CRC, as TCP checks its bytes
// itself. Header: transaction id (2 bytes), protocol id 0 (2), length of what follows (2),
// unit id (1); each word high byte first. Pure functions over caller-owned buffers.
#pragma once

#include "protocol/pdu.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

inline constexpr std::size_t kMbapHeaderSize = 7;
inline constexpr std::uint16_t kModbusTcpPort = 502;
inline constexpr std::size_t kMaxMbapAduSize = kMbapHeaderSize + protocol::kMaxPduSize;

// Writes the ADU of `message`: the header with `transaction` and the station as unit id,
// then the PDU. Returns the ADU's size, or 0 when it does not fit in `adu`.
std::size_t WrapMbap(const protocol::StationPdu& message, std::uint16_t transaction,
                     std::span<std::uint8_t> adu);

struct MbapHeader {
    std::uint16_t transaction = 0;
    std::uint16_t protocol = 0;
    std::uint16_t length = 0; // unit id and PDU
    std::uint8_t unit = 0;
};

// The header at the start of `received`; needs kMbapHeaderSize bytes.
MbapHeader ReadMbapHeader(std::span<const std::uint8_t> received);

// What the start of a received stream holds.
enum class MbapFrame {
    Incomplete, // more bytes are needed for the first ADU
    Whole,      // the first MbapAduSize(...) bytes are one ADU
    Broken,     // no Modbus ADU starts here (protocol id not 0, or a length no PDU has):
                // the stream cannot be framed any further
};
MbapFrame FrameMbap(std::span<const std::uint8_t> received);
// The size of the ADU at the start of `received` (header and PDU); needs a whole header.
std::size_t MbapAduSize(std::span<const std::uint8_t> received);

// The unit id and PDU of a whole ADU (FrameMbap gives Whole, and `adu` is MbapAduSize(...)
// bytes); nothing for fewer or more bytes than its header says.
std::optional<protocol::StationPdu> UnwrapMbap(std::span<const std::uint8_t> adu);
