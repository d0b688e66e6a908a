/*
 * Judges a reply in two steps over shared buffers: CheckReply runs the check that fits the request
 * and leaves the status in result[0], then Decode turns the same store and result into values and
 * text. Decoding has to come second and runs only for a correct status. ExitStatus and Verdict
 * translate a status for the shell and for messages.
 */
#include "cli/outcome.h"

#include <algorithm>
#include <array>

namespace cli {

namespace {

void CheckReply(const Request& r, std::span<const std::uint8_t> store, ExchangeInfo& info,
                std::span<std::uint8_t> result) {
    switch (r.check) {
    // Both parameters are checked as register reads; they part from them only in Decode.
    case Check::Registers:
    case Check::PlcAddr:
    case Check::Baud:
        ModbusRtuProcess(MODE_CHECK_READ, r.slave, READ_REGISTERS, 0, 1, 0, {}, store, info,
                         result);
        break;
    case Check::InputRegisters:
        CheckInputRegisterResponse(store, result, info);
        break;
    case Check::Bits:
        // Only the status counts here; the bits are decoded one by one afterwards.
        ModbusRtuProcess(MODE_CHECK_READ, r.slave, READ_COILS, r.start,
                         static_cast<std::uint8_t>(r.count), 0, {}, store, info, result);
        break;
    case Check::Write:
        ModbusRtuProcess(MODE_CHECK_WRITE, r.slave, TYPE_NONE, 0, 1, 0, {}, store, info, result);
        break;
    }
}

// The low byte of the parameter register, only when the reply carries the whole register: a
// byte count of 0 or a lone byte shows no value, as in the console.
void DecodeParameter(const Request& r, std::span<const std::uint8_t> store,
                     std::span<std::uint8_t> result, Outcome& o) {
    // Byte 2 of a Modbus read reply, after station and function, is its byte count.
    const std::vector<ReadValue> whole = RegisterValues(r.start, 1, store[2], result);
    if (whole.empty())
        return;
    const unsigned value = whole.front().value & 0xFFu;
    o.values = {{static_cast<std::uint32_t>(r.start), value}};
    o.readData = r.check == Check::PlcAddr ? PlcAddrText(value) : BaudText(value);
}

void Decode(const Request& r, std::span<const std::uint8_t> store, ExchangeInfo& info,
            std::span<std::uint8_t> result, Outcome& o) {
    switch (r.check) {
    case Check::Registers:
    case Check::InputRegisters:
        o.values = RegisterValues(r.start, r.count, store[2], result);
        o.readData = RegisterLines(o.values);
        break;
    case Check::Bits:
        o.values = CoilValues(r.slave, r.start, r.count, store, info, result);
        o.readData = CoilLines(o.values);
        break;
    case Check::PlcAddr:
    case Check::Baud:
        DecodeParameter(r, store, result, o);
        break;
    // A write reply has no values to show, so the outcome's values and text stay as they were.
    case Check::Write:
        break;
    }
}

} // namespace

Outcome Judge(const Request& request, const Bytes& response) {
    std::array<std::uint8_t, kReplyStoreSize> store{};
    // After a short reply the store holds 0xCC, not zeros. A reply longer than the store is cut to
    // its size.
    store.fill(0xCC);
    std::copy_n(response.begin(), std::min(response.size(), store.size()), store.begin());
    std::array<std::uint8_t, kDecodeResultSize> result{};
    ExchangeInfo info = request.info;
    CheckReply(request, store, info, result);
    Outcome o;
    // Silence is told by the reply's size. The store then holds nothing but filler, so what the
    // check made of it is passed over.
    o.status = response.empty() ? STATUS_NO_RESPONSE : result[0];
    // The label stays when the read fails or the register is not whole; otherwise DecodeParameter
    // replaces it.
    if (request.check == Check::PlcAddr)
        o.readData = kPlcAddrLabel;
    if (o.status == STATUS_CORRECT)
        Decode(request, store, info, result, o);
    // The exception code follows station and function. It is read from the reply itself, so a
    // reply of two bytes must not get here.
    if (o.status == STATUS_EXCEPTION && response.size() >= 3)
        o.exceptionCode = response[2];
    return o;
}

int ExitStatus(std::uint8_t status) {
    switch (status) {
    case STATUS_CORRECT:
        return 0;
    case STATUS_EXCEPTION:
        return 1;
    case STATUS_CRC_ERROR:
        return 2;
    // No response ends here, with every other status not named above.
    default:
        return 3;
    }
}

// Trailing line breaks are taken off so that the text can stand inside a longer line.
std::string Verdict(std::uint8_t status) {
    std::string text = StatusText(status);
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
        text.pop_back();
    return text;
}

} // namespace cli
