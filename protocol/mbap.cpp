/*
 * Converts frames between Modbus RTU and Modbus TCP, keeping no state between calls. A request
 * loses its CRC and gains an MBAP header; received bytes are first judged by FrameMbap, and a
 * whole frame can then be cut to MbapAduSize and turned back into RTU with a newly computed CRC.
 * Zero as a size means the input could not be converted or predicted.
 */
#include "protocol/mbap.h"

#include "protocol/modbus_rtu.h"

#include <algorithm>

namespace {

constexpr std::size_t kStationSize = 1;
constexpr std::size_t kCrcSize = 2;

std::uint16_t WordAt(std::span<const std::uint8_t> bytes, std::size_t at) {
    return static_cast<std::uint16_t>((bytes[at] << 8) | bytes[at + 1]);
}

void PutWord(std::span<std::uint8_t> bytes, std::size_t at, std::size_t value) {
    bytes[at] = static_cast<std::uint8_t>((value >> 8) & 0xFFU);
    bytes[at + 1] = static_cast<std::uint8_t>(value & 0xFFU);
}

} // namespace

std::size_t MbapFromRtu(std::span<const std::uint8_t> rtuFrame, std::uint16_t transaction,
                        std::span<std::uint8_t> adu) {
    // Station, function code and CRC: four bytes at least, which also keeps the subtraction below
    // from wrapping.
    if (rtuFrame.size() < kStationSize + 1 + kCrcSize)
        return 0;
    const std::span<const std::uint8_t> pdu =
        rtuFrame.subspan(kStationSize, rtuFrame.size() - kStationSize - kCrcSize);
    const std::size_t size = kMbapHeaderSize + pdu.size();
    if (pdu.size() > kMaxPduSize || size > adu.size())
        return 0;
    PutWord(adu, 0, transaction);
    PutWord(adu, 2, 0);
    // An 8-byte read request has a 5-byte PDU, so the length field is 6.
    PutWord(adu, 4, 1 + pdu.size());
    adu[6] = rtuFrame[0];
    std::copy(pdu.begin(), pdu.end(), adu.begin() + kMbapHeaderSize);
    return size;
}

// Does not check the size: the caller must hold a full header, as FrameMbap ensures before
// calling.
MbapHeader ReadMbapHeader(std::span<const std::uint8_t> received) {
    return {WordAt(received, 0), WordAt(received, 2), WordAt(received, 4), received[6]};
}

// The length field counts from the unit id, the header's last byte, hence the minus one.
std::size_t MbapAduSize(std::span<const std::uint8_t> received) {
    return kMbapHeaderSize - 1 + ReadMbapHeader(received).length;
}

MbapFrame FrameMbap(std::span<const std::uint8_t> received) {
    if (received.size() < kMbapHeaderSize)
        return MbapFrame::Incomplete;
    const MbapHeader header = ReadMbapHeader(received);
    // The length counts the unit id and at least a function code.
    if (header.protocol != 0 || header.length < 2 || header.length > 1 + kMaxPduSize)
        return MbapFrame::Broken;
    // Bytes beyond the first frame still give Whole.
    return received.size() < MbapAduSize(received) ? MbapFrame::Incomplete : MbapFrame::Whole;
}

std::size_t RtuFromMbap(std::span<const std::uint8_t> adu, std::span<std::uint8_t> rtu) {
    if (adu.size() < kMbapHeaderSize || adu.size() > kMaxMbapAduSize)
        return 0;
    const std::size_t body = adu.size() - (kMbapHeaderSize - 1); // unit id and PDU
    if (body + kCrcSize > rtu.size())
        return 0;
    std::copy(adu.begin() + kMbapHeaderSize - 1, adu.end(), rtu.begin());
    const std::uint16_t crc = ModbusCrc16(rtu.data(), static_cast<std::uint8_t>(body));
    rtu[body] = static_cast<std::uint8_t>(crc & 0xFFU); // the low order byte of the CRC comes first
    rtu[body + 1] = static_cast<std::uint8_t>(crc >> 8);
    return body + kCrcSize;
}

// Size of the normal reply; an exception reply is shorter.
std::size_t ReplyPduSize(std::span<const std::uint8_t> requestPdu) {
    if (requestPdu.empty())
        return 0;
    switch (requestPdu[0]) {
    case 0x01:
    case 0x02:
        // Function code, byte count, then bits rounded up to bytes: 10 coils give 2 + 17 / 8 = 4.
        return requestPdu.size() >= 5 ? 2 + (WordAt(requestPdu, 3) + 7U) / 8U : 0;
    case 0x03:
    case 0x04:
        return requestPdu.size() >= 5 ? 2 + 2U * WordAt(requestPdu, 3) : 0;
    case 0x05:
    case 0x06:
    case 0x0F:
    case 0x10:
        return 5;
    default:
        return 0;
    }
}
