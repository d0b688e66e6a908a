/*
 * Turns a judged Outcome into what a user reads and what the journal stores. ReadDataText and
 * RecordOf test the request in the same order: raw, device identification, parameter register,
 * plain values. They share AppendValueLine and ParameterText, so a value reads the same in both,
 * and a new kind of request needs a branch in each. Where reply bytes are decoded, they first pass
 * through ResponseFrame, which gives framed and unframed replies one form. No state is kept
 * between calls.
 */
#include "exchange/outcome_text.h"

#include "exchange/more_replies.h"
#include "exchange/status.h"
#include "hex/hex_text.h"
#include "protocol/rtu_frame.h"

#include <array>

namespace exchange {

namespace {

// The line without its break: short enough to need no allocation of its own.
std::string WithoutLineEnd(const std::string& line) {
    std::size_t end = line.size();
    // The tab goes too because a register line ends in tab, CR, LF and so loses three characters,
    // while a coil line loses two. Testing end first keeps line[end - 1] in range for an empty
    // line.
    while (end > 0 && (line[end - 1] == '\n' || line[end - 1] == '\r' || line[end - 1] == '\t'))
        --end;
    return line.substr(0, end);
}

// The parameter register's low byte is what Read Data shows; the journal keeps it whole.
std::string ParameterText(const Request& r, const Outcome& o) {
    // Guards both front() calls below. With it true, a register of 0x0107 gives "PLCAddr: 7" and
    // one of 0x0101 gives "19200bps".
    const bool shown = o.status == Status::Correct && !o.values.empty();
    if (r.display == Display::PlcAddr)
        return shown ? PlcAddrText(o.values.front().value & 0xFFu) : kPlcAddrLabel;
    return shown ? BaudText(o.values.front().value & 0xFFu) : "";
}

void AppendValueLine(const Request& r, std::string& out, const ReadValue& v) {
    ReadsBits(r.function) ? AppendCoilLine(out, v) : AppendRegisterLine(out, v);
}

// A device identification reply's objects, one "vendor name: ABC" each; none unless correct.
std::vector<std::string> ObjectLines(const Outcome& o) {
    std::vector<std::string> lines;
    if (o.status != Status::Correct)
        return lines;
    for (const DeviceObject& object : DeviceObjects(ResponseFrame(o)))
        lines.push_back(object.name + ": " + object.text);
    return lines;
}

} // namespace

std::string VerdictOf(const Outcome& outcome) {
    return Verdict(outcome.status);
}

std::string ReadDataText(const Request& request, const Outcome& outcome) {
    if (request.display == Display::Raw) {
        const std::optional<Request> known = KnownRequestOf(request.data);
        // Typed bytes that KnownRequestOf recognises are shown as that request would be, by
        // calling this function again with it; other bytes get the raw text.
        return known ? ReadDataText(*known, outcome) : RawReadDataText(request, outcome);
    }
    if (request.function == protocol::Function::EncapsulatedInterface) {
        std::string text;
        for (const std::string& line : ObjectLines(outcome))
            text += line + "\t\r\n";
        return text;
    }
    if (request.display != Display::Values)
        return ParameterText(request, outcome);
    std::string text;
    // Bytes per line: "M00: 1" with CR LF is 8; a register line is 17, as its wide colon takes
    // three bytes in UTF-8. A longer address only makes the string grow.
    text.reserve(outcome.values.size() * (ReadsBits(request.function) ? 8 : 17));
    for (const ReadValue& v : outcome.values)
        AppendValueLine(request, text, v);
    return text;
}

std::vector<std::uint8_t> FramedAsRtu(std::span<const std::uint8_t> framed) {
    // The empty test has to come first, since subspan(1) is undefined on an empty span. Bytes that
    // form no PDU are returned unchanged below.
    const auto pdu = framed.empty() ? std::nullopt : protocol::Pdu::From(framed.subspan(1));
    if (!pdu)
        return {framed.begin(), framed.end()};
    std::array<std::uint8_t, protocol::kMaxRtuFrameSize> frame{};
    // WrapRtu reports how much of the array it filled, and only that part is returned: 01 03 02 10
    // 00 becomes the seven bytes 01 03 02 10 00 B4 44.
    const std::size_t size = protocol::WrapRtu({framed.front(), *pdu}, frame);
    return {frame.begin(), frame.begin() + static_cast<std::ptrdiff_t>(size)};
}

std::vector<std::uint8_t> ResponseFrame(const Outcome& outcome) {
    return outcome.framed ? FramedAsRtu(outcome.response) : outcome.response;
}

std::string ResponseHex(const Outcome& outcome) {
    // An unframed response already has its line form and is formatted in place, without the copy
    // ResponseFrame would return.
    return outcome.framed ? FormatHexBytes(ResponseFrame(outcome))
                          : FormatHexBytes(outcome.response);
}

std::string EchoHex(const Outcome& outcome) {
    return FormatHexBytes(outcome.echo);
}

std::string ExceptionNameOf(const Outcome& outcome) {
    return outcome.exception ? ExceptionName(*outcome.exception) : "";
}

Record RecordOf(const Request& request, const Outcome& outcome) {
    Record record;
    record.slave = outcome.slave;
    record.request = outcome.request;
    record.response = ResponseFrame(outcome);
    record.echo = outcome.echo;
    record.passedOver = outcome.passedOver;
    record.verdict = VerdictOf(outcome);
    record.status = outcome.status;
    if (request.display == Display::Raw) {
        const std::optional<Request> known = KnownRequestOf(request.data);
        // Only the values are taken from the recognised request's record, because every field set
        // above depends on the outcome alone. For unrecognised bytes the list stays empty.
        record.values = known ? RecordOf(*known, outcome).values : record.values;
        return record;
    }
    if (request.function == protocol::Function::EncapsulatedInterface) {
        const std::vector<DeviceObject> objects =
            outcome.status == Status::Correct ? DeviceObjects(ResponseFrame(outcome))
                                              : std::vector<DeviceObject>{};
        // An object has no register address, so its id takes that field and the value is 0.
        for (const DeviceObject& object : objects)
            record.values.push_back({object.name + ": " + object.text, object.id, 0});
        return record;
    }
    if (request.display != Display::Values) {
        // ParameterText returns the bare label even for a failed PLC address read; this test keeps
        // that label out of the record. The number is stored whole: 0x0107 is shown as 7 but
        // recorded as 263.
        if (outcome.status == Status::Correct && !outcome.values.empty())
            record.values.push_back({ParameterText(request, outcome),
                                     outcome.values.front().address, outcome.values.front().value});
        return record;
    }
    record.values.reserve(outcome.values.size());
    std::string line;
    for (const ReadValue& v : outcome.values) {
        // One string serves all the lines; without the clear, each entry would also hold the lines
        // before it.
        line.clear();
        AppendValueLine(request, line, v);
        record.values.push_back({WithoutLineEnd(line), v.address, v.value});
    }
    return record;
}

} // namespace exchange
