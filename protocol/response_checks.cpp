// Reply checks: classify a reply against the ExpectedReply its request left behind and decode it.
//
// Order of the status tests (all checks):
//  1. A standard exception reply (slave, info.exceptionCode, code, CRC over those three bytes)
//     is STATUS_EXCEPTION wherever the normal reply's CRC would sit. It is tested first because
//     an exception reply is shorter than the normal one, so the CRC test at the normal
//     positions would otherwise call it a CRC error.
//  2. Otherwise the CRC at the normal positions: mismatch is STATUS_CRC_ERROR; a match with
//     byte 1 equal to the exception code is STATUS_EXCEPTION; anything else is correct.
// The reply store's size is known only through the span: a position a test needs that lies
// outside it gives STATUS_CRC_ERROR (test 1 is simply skipped when the store holds fewer than
// five bytes). Data bytes are written only when every byte they need lies inside both spans.
#include "protocol/modbus_rtu.h"
#include "protocol/more_functions.h"

namespace {

constexpr std::size_t kExceptionReplyLength = 5;
constexpr std::size_t kShortestReplyLength = 5;
constexpr std::size_t kWriteEchoLength = 8;
constexpr std::size_t kMaxFrameLength = 256;

// True when bytes [0, crcAt) are followed by their CRC, low byte first, at crcAt and crcAt + 1.
bool CrcMatchesAt(std::span<const std::uint8_t> reply, std::size_t crcAt) {
    const std::uint16_t crc = ModbusCrc16(reply.data(), static_cast<std::uint8_t>(crcAt));
    return reply[crcAt] == static_cast<std::uint8_t>(crc & 0xFFU) &&
           reply[crcAt + 1] == static_cast<std::uint8_t>(crc >> 8);
}

bool IsExceptionReply(std::span<const std::uint8_t> reply, const ExpectedReply& info) {
    return reply.size() >= kExceptionReplyLength && reply[1] == info.exceptionCode &&
           CrcMatchesAt(reply, kExceptionReplyLength - 2);
}

// Status of a reply whose normal length is `length`; STATUS_CORRECT means "go on decoding".
std::uint8_t ClassifyReply(std::span<const std::uint8_t> reply, const ExpectedReply& info,
                           std::size_t length) {
    if (IsExceptionReply(reply, info)) {
        return STATUS_EXCEPTION;
    }
    // A length below 2 would put the CRC before the reply's start.
    if (length < 2 || length > reply.size() || !CrcMatchesAt(reply, length - 2)) {
        return STATUS_CRC_ERROR;
    }
    return reply[1] == info.exceptionCode ? STATUS_EXCEPTION : STATUS_CORRECT;
}

// Writes the status byte and tells whether decoding may go on.
bool SetStatus(std::span<std::uint8_t> result, std::uint8_t status) {
    result[0] = status;
    return status == STATUS_CORRECT;
}

} // namespace

void CheckBitResponse(std::span<const std::uint8_t> reply, std::span<std::uint8_t> result,
                      const ExpectedReply& info, std::uint8_t bitIndex) {
    if (result.empty() || !SetStatus(result, ClassifyReply(reply, info, info.expectedLength))) {
        return;
    }
    const std::size_t at = 3 + static_cast<std::size_t>(bitIndex >> 3);
    if (at >= reply.size() || result.size() < 2) {
        result[0] = STATUS_CRC_ERROR;
        return;
    }
    result[1] = static_cast<std::uint8_t>((reply[at] >> (bitIndex & 7)) & 1);
}

void CheckRegisterResponse(std::span<const std::uint8_t> reply, std::span<std::uint8_t> result,
                           const ExpectedReply& info) {
    if (result.empty() || !SetStatus(result, ClassifyReply(reply, info, info.expectedLength))) {
        return;
    }
    if (reply.size() < 3) {
        result[0] = STATUS_CRC_ERROR;
        return;
    }
    // The reply's own byte count drives the copy; it is not compared with what was asked for.
    const std::size_t n = reply[2];
    if (n == 0) {
        return;
    }
    const std::size_t pairs = (n + 1) / 2;
    if (n + 2 >= reply.size() || 2 * pairs >= result.size()) {
        result[0] = STATUS_CRC_ERROR;
        return;
    }
    // Pairs in reverse register order, high byte first; an odd count ends with (reply[2],
    // reply[3]).
    for (std::size_t k = 0; k < pairs; ++k) {
        result[1 + 2 * k] = reply[n + 1 - 2 * k];
        result[2 + 2 * k] = reply[n + 2 - 2 * k];
    }
}

void CheckInputRegisterResponse(std::span<const std::uint8_t> reply, std::span<std::uint8_t> result,
                                const ExpectedReply& info) {
    CheckRegisterResponse(reply, result, info);
}

bool IsReplyComplete(std::span<const std::uint8_t> reply, const ExpectedReply& info) {
    if (IsExceptionReply(reply, info))
        return true;
    // Station, function, at least one byte and the CRC: no reply is shorter, whatever
    // length the request left behind.
    const std::size_t length = info.expectedLength;
    return length >= kShortestReplyLength && reply.size() >= length &&
           CrcMatchesAt(reply, length - 2);
}

std::size_t OwnFrameLength(std::span<const std::uint8_t> frame) {
    if (frame.size() < 2)
        return 0;
    if ((frame[1] & 0x80U) != 0)
        return kExceptionReplyLength;
    switch (frame[1]) {
    case 0x01:
    case 0x02:
    case 0x03:
    case 0x04:
        // Station, function, byte count, the data and the CRC; no frame is longer than 256.
        return frame.size() >= 3 && frame[2] <= kMaxFrameLength - 5 ? 5u + frame[2] : 0;
    case 0x05:
    case 0x06:
    case 0x0F:
    case 0x10:
        return kWriteEchoLength;
    default:
        return MoreFrameLength(frame);
    }
}

std::size_t WholeFrameLength(std::span<const std::uint8_t> bytes, const ExpectedReply& info) {
    // The normal reply's length first, as the checks take it; then the frame's own.
    for (const std::size_t length : {std::size_t{info.expectedLength}, OwnFrameLength(bytes)})
        if (length >= kShortestReplyLength && length <= bytes.size() &&
            CrcMatchesAt(bytes, length - 2))
            return length;
    return 0;
}

void CheckWriteResponse(std::span<const std::uint8_t> reply, const ExpectedReply& info,
                        std::span<std::uint8_t> result) {
    if (result.empty()) {
        return;
    }
    // The echo is always 8 bytes, whatever the expected length says.
    SetStatus(result, ClassifyReply(reply, info, kWriteEchoLength));
}
