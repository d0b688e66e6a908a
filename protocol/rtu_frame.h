// RTU framing: the station, the PDU, and the CRC over both, low byte first.
#pragma once

#include "protocol/pdu.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

namespace protocol {

inline constexpr std::size_t kRtuOverhead = 3; // station and CRC
inline constexpr std::size_t kMaxRtuFrameSize = kRtuOverhead + kMaxPduSize;

// Writes station, PDU and CRC into `frame`; the frame's size, or 0 when it does not fit.
std::size_t WrapRtu(const StationPdu& message, std::span<std::uint8_t> frame);
// The station and PDU of a whole frame whose last two bytes are the CRC over the rest;
// nothing for a frame too short to hold a function code, too long, or with another CRC.
std::optional<StationPdu> UnwrapRtu(std::span<const std::uint8_t> frame);

} // namespace protocol
