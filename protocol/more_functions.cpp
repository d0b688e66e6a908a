// Frames and checks of functions 0x08/00, 0x16, 0x17 and 0x2B/0x0E.
#include "protocol/more_functions.h"

#include "protocol/rtu_frame.h"

#include <algorithm>
#include <optional>

namespace {

using protocol::Function;

constexpr std::size_t kMaxFrame = 256;
constexpr std::size_t kExceptionLength = 5;
constexpr std::size_t kMaskWriteLength = 10;
// Station, 0x2B, 0x0E, read code, conformity, more follows, next object, object count.
constexpr std::size_t kDeviceIdHead = 8;

std::uint8_t High(std::int32_t value) {
    return static_cast<std::uint8_t>((static_cast<std::uint32_t>(value) >> 8) & 0xFFU);
}

std::uint8_t Low(std::int32_t value) {
    return static_cast<std::uint8_t>(static_cast<std::uint32_t>(value) & 0xFFU);
}

unsigned Word(std::span<const std::uint8_t> bytes, std::size_t at) {
    return bytes[at] * 256u + bytes[at + 1];
}

bool CrcAt(std::span<const std::uint8_t> bytes, std::size_t length) {
    if (length < 4 || length > bytes.size() || length > kMaxFrame)
        return false;
    // A 256-byte frame's CRC covers 254 bytes: the one-byte length of ModbusCrc16 holds it.
    const std::uint16_t crc = ModbusCrc16(bytes.data(), static_cast<std::uint8_t>(length - 2));
    return bytes[length - 2] == (crc & 0xFFU) && bytes[length - 1] == (crc >> 8);
}

// `data` behind `function` in a PDU, in RTU framing to `slave`, and what reply it expects.
void Finish(std::uint8_t slave, Function function, std::span<const std::uint8_t> data,
            std::size_t expected, std::span<std::uint8_t> frame, ExpectedReply& info) {
    const std::optional<protocol::Pdu> pdu = protocol::Pdu::Of(function, data);
    const std::size_t length = pdu ? protocol::WrapRtu({slave, *pdu}, frame) : 0;
    if (length == 0)
        return;
    info.expectedLength = static_cast<std::uint8_t>(expected);
    info.exceptionCode = protocol::ExceptionFunctionCode(function);
    info.requestLength = static_cast<std::uint8_t>(length);
}

// Where the objects of a 0x2B/0x0E reply end in `bytes`, whose object count is at `head - 1`
// and whose function code at `head - 7`; 0 past `most` or before the bytes that tell.
std::size_t ObjectsEnd(std::span<const std::uint8_t> bytes, std::size_t head, std::size_t most) {
    if (bytes.size() < head)
        return 0;
    if (bytes[head - 7] != protocol::Code(Function::EncapsulatedInterface) ||
        bytes[head - 6] != kReadDeviceId)
        return 0;
    std::size_t at = head;
    for (unsigned k = 0; k < bytes[head - 1]; ++k) {
        if (at + 2 > bytes.size() || at + 2 > most)
            return 0;
        at += 2 + bytes[at + 1];
    }
    return at;
}

} // namespace

void BuildDiagnostic(std::uint8_t slave, std::uint16_t subFunction,
                     std::span<const std::uint8_t> data, std::span<std::uint8_t> frame,
                     ExpectedReply& info) {
    const std::size_t length = data.size() + 6;
    if (data.size() > kMaxDiagnosticData || frame.size() < length)
        return;
    std::uint8_t pdu[2 + kMaxDiagnosticData] = {High(subFunction), Low(subFunction)};
    std::copy(data.begin(), data.end(), pdu + 2);
    Finish(slave, Function::Diagnostics, std::span(pdu, 2 + data.size()), length, frame, info);
}

void BuildMaskWrite(std::uint8_t slave, std::int32_t address, std::uint16_t andMask,
                    std::uint16_t orMask, std::span<std::uint8_t> frame, ExpectedReply& info) {
    if (frame.size() < kMaskWriteLength)
        return;
    const std::uint8_t data[] = {High(address), Low(address), High(andMask),
                                 Low(andMask),  High(orMask), Low(orMask)};
    Finish(slave, Function::MaskWriteRegister, data, kMaskWriteLength, frame, info);
}

void BuildReadWriteRegisters(std::uint8_t slave, std::int32_t readStart, unsigned readCount,
                             std::int32_t writeStart, std::span<const std::int32_t> values,
                             std::span<std::uint8_t> frame, ExpectedReply& info) {
    const std::size_t writes = values.size();
    const std::size_t length = 13 + 2 * writes;
    if (readCount < 1 || readCount > kMaxReadWriteReads || writes < 1 ||
        writes > static_cast<std::size_t>(kMaxReadWriteWrites) || frame.size() < length)
        return;
    const auto count = static_cast<std::int32_t>(readCount);
    const auto written = static_cast<std::int32_t>(writes);
    std::uint8_t data[9 + 2 * kMaxReadWriteWrites] = {
        High(readStart),  Low(readStart),  High(count),   Low(count),
        High(writeStart), Low(writeStart), High(written), Low(written),
        static_cast<std::uint8_t>(2 * writes)};
    for (std::size_t k = 0; k < writes; ++k) {
        data[9 + 2 * k] = High(values[k]);
        data[10 + 2 * k] = Low(values[k]);
    }
    Finish(slave, Function::ReadWriteMultipleRegisters, std::span(data, 9 + 2 * writes),
           5 + 2 * readCount, frame, info);
}

void BuildReadDeviceId(std::uint8_t slave, std::uint8_t readCode, std::uint8_t objectId,
                       std::span<std::uint8_t> frame, ExpectedReply& info) {
    constexpr std::size_t kLength = 7;
    if (readCode < kDeviceIdBasic || readCode > kDeviceIdOne || frame.size() < kLength)
        return;
    const std::uint8_t data[] = {kReadDeviceId, readCode, objectId};
    Finish(slave, Function::EncapsulatedInterface, data, 0, frame, info);
}

std::size_t DeviceIdFrameLength(std::span<const std::uint8_t> frame) {
    const std::size_t end = ObjectsEnd(frame, kDeviceIdHead, kMaxFrame);
    return end != 0 && end + 2 <= kMaxFrame ? end + 2 : 0;
}

std::size_t DeviceIdPduSize(std::span<const std::uint8_t> pdu) {
    // The frame's positions less its station byte.
    const std::size_t end = ObjectsEnd(pdu, kDeviceIdHead - 1, kMaxFrame - 1);
    return end != 0 && end + 3 <= kMaxFrame ? end : 0;
}

bool DeviceIdHeaderOf(std::span<const std::uint8_t> frame, DeviceIdHeader& header) {
    const std::size_t length = DeviceIdFrameLength(frame);
    if (length == 0 || length > frame.size())
        return false;
    header.readCode = frame[3];
    header.conformity = frame[4];
    header.moreFollows = frame[5] == 0xFF;
    header.nextObject = frame[6];
    header.objects = frame[7];
    return true;
}

bool DeviceIdObjectAt(std::span<const std::uint8_t> frame, unsigned index, std::uint8_t& id,
                      std::span<const std::uint8_t>& value) {
    const std::size_t length = DeviceIdFrameLength(frame);
    if (length == 0 || length > frame.size() || index >= frame[7])
        return false;
    std::size_t at = kDeviceIdHead;
    for (unsigned k = 0; k < index; ++k)
        at += 2 + frame[at + 1];
    id = frame[at];
    value = frame.subspan(at + 2, frame[at + 1]);
    return true;
}

protocol::Status CheckMoreResponse(Function function, std::span<const std::uint8_t> reply,
                                   std::span<std::uint8_t> result, const ExpectedReply& info) {
    using protocol::Status;
    if (result.empty())
        return Status::CrcError;
    Status status = Status::CrcError;
    if (reply.size() >= kExceptionLength && reply[1] == info.exceptionCode &&
        CrcAt(reply, kExceptionLength)) {
        status = Status::Exception;
    } else if (function == Function::ReadWriteMultipleRegisters) {
        CheckRegisterResponse(reply, result, info);
        return static_cast<Status>(result[0]);
    } else {
        const std::size_t length = function == Function::EncapsulatedInterface
                                       ? DeviceIdFrameLength(reply)
                                       : info.expectedLength;
        status = CrcAt(reply, length) ? Status::Correct : Status::CrcError;
    }
    result[0] = protocol::Code(status);
    return status;
}

bool MoreReplyMatches(std::span<const std::uint8_t> request, std::span<const std::uint8_t> reply) {
    if (request.size() < 2 || reply.size() < 3)
        return false;
    switch (request[1]) {
    case protocol::Code(Function::Diagnostics): // the echo is the request, byte for byte
        if (reply.size() < request.size())
            return false;
        for (std::size_t k = 0; k < request.size(); ++k)
            if (reply[k] != request[k] && !(k == 0 && request[0] == 0))
                return false;
        return true;
    case protocol::Code(Function::MaskWriteRegister):
        return reply.size() >= 8 && request.size() >= 8 && Word(reply, 2) == Word(request, 2) &&
               Word(reply, 4) == Word(request, 4) && Word(reply, 6) == Word(request, 6);
    case protocol::Code(Function::ReadWriteMultipleRegisters):
        return request.size() >= 6 && reply[2] == 2 * Word(request, 4);
    case protocol::Code(Function::EncapsulatedInterface):
        return reply.size() >= 4 && reply[2] == request[2] && reply[3] == request[3];
    default:
        return true;
    }
}

std::size_t MoreFrameLength(std::span<const std::uint8_t> frame) {
    if (frame.size() < 2)
        return 0;
    switch (frame[1]) {
    case protocol::Code(Function::MaskWriteRegister):
        return kMaskWriteLength;
    case protocol::Code(Function::ReadWriteMultipleRegisters):
        return frame.size() >= 3 && frame[2] <= kMaxFrame - 5 ? 5u + frame[2] : 0;
    case protocol::Code(Function::EncapsulatedInterface):
        return DeviceIdFrameLength(frame);
    default:
        return 0;
    }
}
