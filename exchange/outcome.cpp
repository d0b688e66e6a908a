#include "exchange/outcome.h"

#include "exchange/reply_frames.h"
#include "exchange/status.h"
#include "hex/hex_text.h"

#include <algorithm>

namespace exchange {

namespace {

// The check of the protocol core that the request's function calls for; only its status
// counts for a bit read, whose bits are decoded one by one afterwards.
void Check(const Request& r, std::span<const std::uint8_t> store, ExchangeInfo& info,
           std::span<std::uint8_t> result) {
    switch (r.function) {
    case 0x01:
    case 0x02:
        ModbusRtuProcess(MODE_CHECK_READ, r.station, READ_COILS, r.address,
                         static_cast<std::uint8_t>(r.count), 0, {}, store, info, result);
        break;
    case 0x03:
        ModbusRtuProcess(MODE_CHECK_READ, r.station, READ_REGISTERS, 0, 1, 0, {}, store, info,
                         result);
        break;
    case 0x04:
        CheckInputRegisterResponse(store, result, info);
        break;
    default:
        ModbusRtuProcess(MODE_CHECK_WRITE, r.station, TYPE_NONE, 0, 1, 0, {}, store, info, result);
        break;
    }
}

std::string WithoutLineEnd(std::string line) {
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r' || line.back() == '\t'))
        line.pop_back();
    return line;
}

// The parameter register's low byte is what Read Data shows; the journal keeps it whole.
void DecodeParameter(const Request& r, std::span<const std::uint8_t> store,
                     std::span<const std::uint8_t> result, Outcome& o) {
    o.values = RegisterValues(r.address, 1, store[2], result);
    if (o.values.empty())
        return;
    const unsigned shown = o.values.front().value & 0xFFu;
    o.readData = r.display == Display::PlcAddr ? PlcAddrText(shown) : BaudText(shown);
    o.record.values.push_back({o.readData, o.values.front().address, o.values.front().value});
}

void Decode(const Request& r, std::span<const std::uint8_t> store, ExchangeInfo& info,
            std::span<std::uint8_t> result, Outcome& o) {
    if (r.display != Display::Values) {
        DecodeParameter(r, store, result, o);
        return;
    }
    if (IsWrite(r.function))
        return;
    const bool bits = ReadsBits(r.function);
    o.values = bits ? CoilValues(r.station, r.address, r.count, store, info, result)
                    : RegisterValues(r.address, r.count, store[2], result);
    o.readData.reserve(o.readData.size() + o.values.size() * (bits ? 8 : 17));
    o.record.values.reserve(o.record.values.size() + o.values.size());
    for (const ReadValue& v : o.values) {
        const std::size_t at = o.readData.size();
        bits ? AppendCoilLine(o.readData, v) : AppendRegisterLine(o.readData, v);
        o.record.values.push_back({WithoutLineEnd(o.readData.substr(at)), v.address, v.value});
    }
}

// The check's status, then what it cannot see: a whole frame with a good CRC that is not the
// reply it expects (another length, another function's exception) answers some other request,
// and so does a reply or an exception that does not match this one.
std::uint8_t Status(std::uint8_t checked, std::span<const std::uint8_t> sent,
                    const ExchangeInfo& info, std::span<const std::uint8_t> reply,
                    const Store& store) {
    if (checked == STATUS_CRC_ERROR && IsWholeFrame(reply, info))
        return STATUS_MISMATCH;
    if ((checked == STATUS_CORRECT || checked == STATUS_EXCEPTION) &&
        !ReplyMatchesRequest(sent, store))
        return STATUS_MISMATCH;
    return checked;
}

void Keep(std::span<const std::uint8_t> sent, const ReplyFrames& found, Outcome& o) {
    o.record.request.assign(sent.begin(), sent.end());
    o.record.response.assign(found.reply.begin(), found.reply.end());
    for (const std::span<const std::uint8_t> frame : found.passedOver)
        o.record.passedOver.emplace_back(frame.begin(), frame.end());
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
    const ReplyFrames found =
        FindReply(frame.sent(), frame.info, received.first(std::min(received.size(), kStoreSize)));
    Store store;
    const std::size_t taken = TakeIntoStore(store, found.reply);
    std::array<std::uint8_t, kDecodeResultSize> result{};
    ExchangeInfo info = frame.info;
    Check(request, store, info, result);

    Outcome o;
    o.status = taken == 0 ? STATUS_NO_RESPONSE
                          : Status(result[0], frame.sent(), frame.info, found.reply, store);
    if (request.display == Display::PlcAddr)
        o.readData = kPlcAddrLabel;
    if (o.status == STATUS_CORRECT)
        Decode(request, store, info, result, o);
    o.exceptionCode = ExceptionCode(o.status, found.reply);
    if (o.exceptionCode)
        o.exceptionName = ExceptionName(*o.exceptionCode);
    o.verdict = Verdict(o.status);
    o.responseHex = FormatHexBytes(found.reply);

    o.record.slave = frame.info.requestLength > 0 ? frame.bytes[0] : request.station;
    Keep(frame.sent(), found, o);
    o.record.verdict = o.verdict;
    o.record.status = o.status;
    return o;
}

} // namespace exchange
