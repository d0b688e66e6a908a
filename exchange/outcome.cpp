/*
 * Turns received bytes into an Outcome: status, decoded values, display text and journal record.
 * Judge copies the bytes into a fixed store, runs the protocol check over it, compares the reply
 * with the request, and decodes values only if both succeed. The check leaves its status and
 * register data in a shared result buffer that Decode then reads, so the check has to run first.
 */
#include "exchange/outcome.h"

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
    // Inputs are checked as coils too, the same type that CoilValues uses to decode them.
    case 0x02:
        ModbusRtuProcess(MODE_CHECK_READ, r.station, READ_COILS, r.address,
                         static_cast<std::uint8_t>(r.count), 0, {}, store, info, result);
        break;
    case 0x03:
        // Address 0 and count 1 are fixed here; the request's own come in when Decode calls
        // RegisterValues.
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
    // A register of 0x0101 shows as code 1, "19200bps", while the record below keeps 257.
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
    // Values are formatted one at a time so that each record entry gets its own line, the same
    // text that Read Data shows without the line end.
    for (const ReadValue& v : o.values) {
        const std::string line = bits ? CoilLines({v}) : RegisterLines({v});
        o.readData += line;
        o.record.values.push_back({WithoutLineEnd(line), v.address, v.value});
    }
}

} // namespace

std::size_t TakeIntoStore(Store& store, std::span<const std::uint8_t> received) {
    store.fill(kStoreFill);
    const std::size_t taken = std::min(received.size(), store.size());
    std::copy_n(received.begin(), taken, store.begin());
    return taken;
}

Outcome Judge(const Request& request, std::span<const std::uint8_t> received) {
    const Frame frame = BuildFrame(request);
    Store store;
    const std::size_t taken = TakeIntoStore(store, received);
    std::array<std::uint8_t, kDecodeResultSize> result{};
    // A copy, because the check and the decoding take it by mutable reference, while frame.info is
    // still needed for the record.
    ExchangeInfo info = frame.info;
    Check(request, store, info, result);

    Outcome o;
    // The status is taken before Decode, since decoding bits overwrites result[0].
    o.status = taken == 0 ? STATUS_NO_RESPONSE : result[0];
    if (o.status == STATUS_CORRECT && !ReplyMatchesRequest(frame.sent(), store))
        o.status = STATUS_MISMATCH;
    // A failed read keeps the bare label; a correct one replaces it with the label and address.
    if (request.display == Display::PlcAddr)
        o.readData = kPlcAddrLabel;
    if (o.status == STATUS_CORRECT)
        Decode(request, store, info, result, o);
    // Taken from received and not from the store, so fill bytes don't show up in the hex text or
    // the record.
    const std::span<const std::uint8_t> kept = received.first(taken);
    o.exceptionCode = ExceptionCode(o.status, kept);
    if (o.exceptionCode)
        o.exceptionName = ExceptionName(*o.exceptionCode);
    o.verdict = Verdict(o.status);
    o.responseHex = FormatHexBytes(kept);

    // The byte really sent is preferred; the request's station serves only when no frame was
    // built.
    o.record.slave = frame.info.requestLength > 0 ? frame.bytes[0] : request.station;
    o.record.request.assign(frame.sent().begin(), frame.sent().end());
    o.record.response.assign(kept.begin(), kept.end());
    o.record.verdict = o.verdict;
    o.record.status = o.status;
    return o;
}

} // namespace exchange
