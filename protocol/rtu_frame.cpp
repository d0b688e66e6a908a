/*
 * Converts between a station with its PDU and an RTU frame, which adds the station in front and
 * the CRC behind. Failure is a return value: 0 from WrapRtu, nullopt from UnwrapRtu.
 */
#include "protocol/rtu_frame.h"

#include "protocol/modbus_rtu.h"

#include <algorithm>

namespace protocol {

std::size_t WrapRtu(const StationPdu& message, std::span<std::uint8_t> frame) {
    const std::span<const std::uint8_t> pdu = message.pdu.bytes();
    const std::size_t body = 1 + pdu.size();
    if (body + 2 > frame.size())
        return 0;
    frame[0] = message.station;
    std::copy(pdu.begin(), pdu.end(), frame.begin() + 1);
    // The cast loses nothing: the body is at most 1 + 253 = 254 bytes.
    const std::uint16_t crc = ModbusCrc16(frame.data(), static_cast<std::uint8_t>(body));
    frame[body] = static_cast<std::uint8_t>(crc & 0xFFU); // the low order byte goes out first
    frame[body + 1] = static_cast<std::uint8_t>(crc >> 8);
    return body + 2;
}

std::optional<StationPdu> UnwrapRtu(std::span<const std::uint8_t> frame) {
    if (frame.size() < kRtuOverhead + 1 || frame.size() > kMaxRtuFrameSize)
        return std::nullopt;
    const std::size_t body = frame.size() - 2;
    const std::uint16_t crc = ModbusCrc16(frame.data(), static_cast<std::uint8_t>(body));
    if (frame[body] != (crc & 0xFFU) || frame[body + 1] != (crc >> 8))
        return std::nullopt;
    // Leaves out the station: an 8-byte frame has a body of 6 and a PDU of 5.
    const std::optional<Pdu> pdu = Pdu::From(frame.subspan(1, body - 1));
    if (!pdu)
        return std::nullopt;
    return StationPdu{frame[0], *pdu};
}

} // namespace protocol
