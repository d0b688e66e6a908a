#include "exchange/outcome.h"

#include "exchange/more_replies.h"
#include "exchange/reply_frames.h"
#include "exchange/status.h"
#include "protocol/more_functions.h"
#include "protocol/rtu_frame.h"

#include <algorithm>

namespace exchange {

namespace {

using protocol::Function;

// The check of the protocol core that the request's function calls for; only its status
// counts for a bit read, whose bits are decoded one by one afterwards. A function without a
// builder sent nothing, and gets the write's check.
void Check(const Request& r, std::span<const std::uint8_t> store, const ExpectedReply& info,
           std::span<std::uint8_t> result) {
    if (ReadsBits(r.function))
        CheckBitResponse(store, result, info, static_cast<std::uint8_t>(r.count));
    else if (r.function == Function::ReadHoldingRegisters)
        CheckRegisterResponse(store, result, info);
    else if (r.function == Function::ReadInputRegisters)
        CheckInputRegisterResponse(store, result, info);
    else if (IsMoreFunction(r.function))
        CheckMoreResponse(r.function, store, result, info);
    else
        CheckWriteResponse(store, info, result);
}

// Reads, and 0x17's read: registers or bits a correct reply carries.
bool CarriesValues(Function function) {
    return ReadsBits(function) || ReadsRegisters(function) ||
           function == Function::ReadWriteMultipleRegisters;
}

void Decode(const Request& r, std::span<const std::uint8_t> store, const ExpectedReply& info,
            std::span<std::uint8_t> result, Outcome& o) {
    if (r.display != Display::Values) { // a parameter register
        o.values = RegisterValues(r.address, 1, store[2], result);
        return;
    }
    if (!CarriesValues(r.function)) // a write's echo; 08, 43/14's objects come from the reply
        return;
    o.values = ReadsBits(r.function) ? CoilValues(r.address, r.count, store, info, result)
                                     : RegisterValues(r.address, r.count, store[2], result);
}

// The check's status, then what it cannot see: a whole frame with a good CRC that is not the
// reply it expects (another length, another function's exception) answers some other request,
// and so does a reply or an exception that does not match this one.
protocol::Status StatusOf(std::uint8_t checked, std::span<const std::uint8_t> sent,
                          const ExpectedReply& info, std::span<const std::uint8_t> reply,
                          const Store& store) {
    const auto status = static_cast<protocol::Status>(checked);
    if (status == Status::CrcError && IsWholeFrame(reply, info))
        return Status::Mismatch;
    if ((status == Status::Correct || status == Status::Exception) &&
        !ReplyMatchesRequest(sent, store))
        return Status::Mismatch;
    return status;
}

Outcome Sent(const Request& request, const Frame& frame) {
    Outcome o;
    o.slave = frame.info.requestLength > 0 ? frame.bytes[0] : request.station;
    o.request.assign(frame.sent().begin(), frame.sent().end());
    return o;
}

void Keep(const ReplyFrames& found, Outcome& o) {
    o.response.assign(found.reply.begin(), found.reply.end());
    for (const std::span<const std::uint8_t> frame : found.passedOver)
        o.passedOver.emplace_back(frame.begin(), frame.end());
}

} // namespace

std::size_t TakeIntoStore(Store& store, std::span<const std::uint8_t> received) {
    store.fill(kStoreFill);
    const std::size_t taken = std::min(received.size(), store.size());
    std::copy_n(received.begin(), taken, store.begin());
    return taken;
}

Outcome Judge(const Request& request, std::span<const std::uint8_t> received) {
    return Judge(request, BuildFrame(request), received);
}

Outcome Judge(const Request& request, const Frame& frame, std::span<const std::uint8_t> received) {
    if (request.display == Display::Raw)
        return JudgeRaw(request, received);
    const ReplyFrames found =
        FindReply(frame.sent(), frame.info, received.first(std::min(received.size(), kStoreSize)));
    Store store;
    const std::size_t taken = TakeIntoStore(store, found.reply);
    std::array<std::uint8_t, kDecodeResultSize> result{};
    Check(request, store, frame.info, result);

    Outcome o = Sent(request, frame);
    o.status = taken == 0 ? Status::NoResponse
                          : StatusOf(result[0], frame.sent(), frame.info, found.reply, store);
    if (o.status == Status::Correct)
        Decode(request, store, frame.info, result, o);
    o.exception = ExceptionOf(o.status, found.reply);
    Keep(found, o);
    return o;
}

Outcome JudgeFramed(const Request& request, std::span<const std::uint8_t> received) {
    return JudgeFramed(request, BuildFrame(request), received);
}

Outcome JudgeFramed(const Request& request, const Frame& frame,
                    std::span<const std::uint8_t> received) {
    if (request.display == Display::Raw)
        return JudgeRawFramed(request, received);
    Outcome o = Sent(request, frame);
    const std::span<const std::uint8_t> kept =
        received.first(std::min(received.size(), kStoreSize));
    o.response.assign(kept.begin(), kept.end());
    if (kept.empty())
        return o; // no response
    o.framed = true;
    const std::optional<protocol::StationPdu> asked = protocol::UnwrapRtu(frame.sent());
    const std::optional<protocol::Pdu> pdu = protocol::Pdu::From(kept.subspan(1));
    if (!asked || !pdu) { // a station byte alone answers nothing
        o.status = Status::Mismatch;
        return o;
    }
    o.status = protocol::CheckFramedReply(*asked, {kept[0], *pdu});
    if (o.status == Status::Exception)
        o.exception = static_cast<protocol::ExceptionCode>(pdu->data()[0]);
    if (o.status == Status::Correct && CarriesValues(request.function))
        o.values = DataValues(request, pdu->data());
    return o;
}

} // namespace exchange
