// Modbus TCP's framing: the same PDU (function code and data) as an RTU frame, behind a
// 7-byte MBAP header instead of the station byte, and without a CRC, as TCP checks its bytes
// itself. Header: transaction id (2 bytes), protocol id 0 (2), length of what follows (2),
// unit id (1); each word high byte first. Pure functions over caller-owned buffers.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

inline constexpr std::size_t kMbapHeaderSize = 7;
inline constexpr std::uint16_t kModbusTcpPort = 502;
// The largest PDU, as on a serial line: 256-byte RTU frame less station and CRC.
inline constexpr std::size_t kMaxPduSize = 253;
inline constexpr std::size_t kMaxMbapAduSize = kMbapHeaderSize + kMaxPduSize;
// An RTU frame that fits any reply ADU: station, PDU, CRC.
inline constexpr std::size_t kMaxRtuFrameSize = 1 + kMaxPduSize + 2;

// Writes the ADU of an RTU request frame (station, PDU, CRC): the unit id is the station and
// the CRC is left off; the CRC is not checked. Returns the ADU's size, or 0 when the frame
// holds no function code or the ADU does not fit in `adu`.
std::size_t MbapFromRtu(std::span<const std::uint8_t> rtuFrame, std::uint16_t transaction,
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

// Writes the RTU frame of a whole ADU: unit id, PDU, and the CRC over them. Returns its size,
// or 0 when it does not fit in `rtu`.
std::size_t RtuFromMbap(std::span<const std::uint8_t> adu, std::span<std::uint8_t> rtu);

// The size of the normal reply PDU to a request PDU of function 01, 02, 03, 04, 05, 06, 0F
// or 10 (a read's from its quantity); 0 for other functions, or a PDU too short to tell.
// An exception reply's PDU is 2 bytes whatever the request.
std::size_t ReplyPduSize(std::span<const std::uint8_t> requestPdu);
