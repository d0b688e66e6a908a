#include "protocol/pdu.h"

#include "protocol/modbus_rtu.h"
#include "protocol/more_functions.h"

#include <algorithm>

namespace protocol {

namespace {

unsigned WordAt(std::span<const std::uint8_t> bytes, std::size_t at) {
    return bytes[at] * 256u + bytes[at + 1];
}

// Station, then the PDU: the layout ReplyMatchesRequest reads, without a CRC.
std::size_t Lay(const StationPdu& message, std::span<std::uint8_t> into) {
    into[0] = message.station;
    const std::span<const std::uint8_t> pdu = message.pdu.bytes();
    std::copy(pdu.begin(), pdu.end(), into.begin() + 1);
    return 1 + pdu.size();
}

} // namespace

std::optional<Pdu> Pdu::From(std::span<const std::uint8_t> bytes) {
    if (bytes.empty() || bytes.size() > kMaxPduSize)
        return std::nullopt;
    Pdu pdu;
    std::copy(bytes.begin(), bytes.end(), pdu.bytes_.begin());
    pdu.size_ = bytes.size();
    return pdu;
}

std::optional<Pdu> Pdu::Of(Function function, std::span<const std::uint8_t> data) {
    if (data.size() >= kMaxPduSize)
        return std::nullopt;
    Pdu pdu;
    pdu.bytes_[0] = Code(function);
    std::copy(data.begin(), data.end(), pdu.bytes_.begin() + 1);
    pdu.size_ = 1 + data.size();
    return pdu;
}

std::size_t Pdu::replySize() const {
    return ReplyPduSize(bytes());
}

std::size_t ReplyPduSize(std::span<const std::uint8_t> requestPdu) {
    if (requestPdu.empty())
        return 0;
    const auto function = static_cast<Function>(requestPdu[0]);
    if (ReadsBits(function))
        return requestPdu.size() >= 5 ? 2 + (WordAt(requestPdu, 3) + 7U) / 8U : 0;
    if (ReadsRegisters(function))
        return requestPdu.size() >= 5 ? 2 + 2U * WordAt(requestPdu, 3) : 0;
    // A write's reply echoes its address and its value or quantity.
    if (IsWrite(function))
        return 5;
    switch (requestPdu[0]) {
    case Code(Function::Diagnostics): // the request back whole
        return requestPdu.size();
    case Code(Function::MaskWriteRegister): // address and both masks echoed
        return 7;
    case Code(Function::ReadWriteMultipleRegisters): // a read of the quantity at 1
        return requestPdu.size() >= 5 ? 2 + 2U * WordAt(requestPdu, 3) : 0;
    default:
        return 0;
    }
}

Status CheckFramedReply(const StationPdu& request, const StationPdu& reply) {
    const Pdu& answer = reply.pdu;
    // A device identification reply is as long as its objects make it.
    const std::size_t normal = request.pdu.function() == Function::EncapsulatedInterface
                                   ? DeviceIdPduSize(answer.bytes())
                                   : request.pdu.replySize();
    Status status = Status::Mismatch;
    if (answer.functionCode() == ExceptionFunctionCode(request.pdu.function()))
        // As on a line: the exception's own size, or the size the normal reply has.
        status = answer.size() == kExceptionPduSize || answer.size() == normal ? Status::Exception
                                                                               : Status::Mismatch;
    else if (answer.size() == normal)
        status = Status::Correct;
    if (status == Status::Mismatch)
        return status;
    std::array<std::uint8_t, 1 + kMaxPduSize> sent{};
    std::array<std::uint8_t, 1 + kMaxPduSize> got{};
    const std::size_t sentSize = Lay(request, sent);
    const std::size_t gotSize = Lay(reply, got);
    return ReplyMatchesRequest(std::span(sent).first(sentSize), std::span(got).first(gotSize))
               ? status
               : Status::Mismatch;
}

} // namespace protocol
