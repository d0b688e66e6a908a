#include "protocol/mbap.h"

#include <algorithm>

namespace {

std::uint16_t WordAt(std::span<const std::uint8_t> bytes, std::size_t at) {
    return static_cast<std::uint16_t>((bytes[at] << 8) | bytes[at + 1]);
}

void PutWord(std::span<std::uint8_t> bytes, std::size_t at, std::size_t value) {
    bytes[at] = static_cast<std::uint8_t>((value >> 8) & 0xFFU);
    bytes[at + 1] = static_cast<std::uint8_t>(value & 0xFFU);
}

} // namespace

std::size_t WrapMbap(const protocol::StationPdu& message, std::uint16_t transaction,
                     std::span<std::uint8_t> adu) {
    const std::span<const std::uint8_t> pdu = message.pdu.bytes();
    const std::size_t size = kMbapHeaderSize + pdu.size();
    if (size > adu.size())
        return 0;
    PutWord(adu, 0, transaction);
    PutWord(adu, 2, 0);
    PutWord(adu, 4, 1 + pdu.size());
    adu[6] = message.station;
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
    if (header.protocol != 0 || header.length < 2 || header.length > 1 + protocol::kMaxPduSize)
        return MbapFrame::Broken;
    return received.size() < MbapAduSize(received) ? MbapFrame::Incomplete : MbapFrame::Whole;
}

std::optional<protocol::StationPdu> UnwrapMbap(std::span<const std::uint8_t> adu) {
    if (FrameMbap(adu) != MbapFrame::Whole || MbapAduSize(adu) != adu.size())
        return std::nullopt;
    const std::optional<protocol::Pdu> pdu = protocol::Pdu::From(adu.subspan(kMbapHeaderSize));
    if (!pdu)
        return std::nullopt;
    return protocol::StationPdu{adu[6], *pdu};
}
