/*
 * Turns what the journal records into lines of JSON text, keeping no state between calls: time,
 * source and id all come from the caller. Each line function chains fields onto a JsonLine, so the
 * order of the calls is the order of the keys. Nested JSON goes in through raw(), or for a
 * transaction's values through PutValues, which writes straight into the line's buffer.
 */
#include "journal/journal_lines.h"

#include "exchange/status.h"
#include "journal/json_line.h"

#include <cstring>

namespace journal {
namespace {

// Gives JSON to nest under a key: the bare word null without an exception, else an object.
// finish(false) leaves out the newline, which would split the journal line in two.
std::string ExceptionJson(const Transaction& t) {
    const auto code = exchange::ExceptionOf(t.status, t.response);
    if (!code)
        return "null";
    return JsonLine()
        .number("code", static_cast<unsigned>(*code))
        .string("name", exchange::ExceptionName(*code))
        .finish(false);
}

constexpr std::string_view kShown = "{\"shown\":";
constexpr std::string_view kAddress = ",\"address\":";
constexpr std::string_view kValue = ",\"value\":";

// The most one value can take in the line, its comma included.
std::size_t ValueRoom(const Value& value) {
    // For a `shown` of 4 bytes: 1 + 9 + (2 + 6 * 4) + 11 + 9 + 2 * 20 + 1 = 97. The writers check
    // no bounds, so a key or field added to PutValues must be added here too.
    return 1 + kShown.size() + JsonStringRoom(value.shown.size()) + kAddress.size() +
           kValue.size() + 2 * kNumberRoom + 1;
}

// Each value as {"shown":...,"address":N,"value":N}, written in place in the line.
void PutValues(JsonLine& line, const std::vector<Value>& values) {
    const auto put = [](char* at, std::string_view text) {
        std::memcpy(at, text.data(), text.size());
        return at + text.size();
    };
    char* at = line.rawRoom("values", 2);
    *at++ = '[';
    for (const Value& value : values) {
        // more() may move the buffer, so only the pointer it returns is good from here on.
        at = line.more(at, ValueRoom(value));
        // The first element is known by its address, which works because the loop takes values by
        // reference.
        if (&value != values.data())
            *at++ = ',';
        at = PutJsonString(put(at, kShown), value.shown);
        at = PutNumber(put(at, kAddress), value.address);
        at = PutNumber(put(at, kValue), value.value);
        *at++ = '}';
    }
    // The room asked for a value does not count the closing bracket. With no values the result is
    // "[]".
    at = line.more(at, 1);
    *at++ = ']';
    // Until this call the line does not count the last bytes, and the next key would overwrite
    // them.
    line.written(at);
}

// The most the values can take: the line is made that large at once (kept, not filled),
// so that it never grows and copies itself on the way.
std::size_t ValuesRoom(const std::vector<Value>& values) {
    std::size_t room = 2;
    for (const Value& value : values)
        room += ValueRoom(value);
    return room;
}

} // namespace

std::string HexText(const Bytes& bytes) {
    std::string text;
    AppendHexBytes(text, bytes);
    return text;
}

std::string HexListJson(const std::vector<Bytes>& frames) {
    std::string json = "[";
    // The size is 1 while only the bracket is there, so the first frame gets no comma.
    for (const Bytes& frame : frames)
        json += (json.size() > 1 ? "," : "") + JsonString(HexText(frame));
    return json + "]";
}

std::string TransactionLine(std::string_view time, std::string_view source, std::string_view id,
                            const Transaction& t) {
    // An estimate, not a limit: hex takes up to 3 characters a byte, and passedOver and pointsJson
    // are not counted. A longer line still grows by itself.
    JsonLine line(640 + 3 * (t.request.size() + t.response.size() + t.echo.size()) +
                  ValuesRoom(t.values) + t.typedJson.size());
    line.string("time", time)
        .string("source", source)
        .string("command", t.command)
        .string("port", t.port)
        .string("device", t.device);
    if (!t.settings.empty()) // none on a line that applies none (a device server's)
        line.string("settings", t.settings);
    // Both hex keys are always present; no response gives an empty string.
    line.number("slave", t.slave).hex("request", t.request).hex("response", t.response);
    if (!t.echo.empty()) // a line that echoes: what came back of the request itself
        line.hex("echo", t.echo);
    if (!t.passedOver.empty()) // other stations' frames before the response
        line.raw("passed_over", HexListJson(t.passedOver));
    line.string("verdict", t.verdict)
        .string("status", exchange::StatusName(t.status))
        .raw("exception", ExceptionJson(t));
    PutValues(line, t.values);
    // typedJson must hold valid JSON whenever a type is set: raw() copies it unchecked, and empty
    // text would leave the key without a value.
    if (!t.type.empty()) { // the values as the user saw them, beside the registers
        line.string("type", t.type);
        if (!t.order.empty())
            line.string("order", t.order);
        line.raw("typed", t.typedJson);
    }
    if (!t.pointsJson.empty()) // the map's names and values in their units
        line.raw("points", t.pointsJson);
    if (!t.responseMs.empty())
        line.raw("response_ms", t.responseMs);
    line.string("id", id);
    // The move picks the finish() that hands over the buffer instead of copying it.
    return std::move(line).finish();
}

// Carries no source or port, so the id is the only way back to the transaction.
std::string LateLine(std::string_view time, std::string_view id, const Bytes& bytes) {
    JsonLine line;
    line.string("time", time).hex("late", bytes);
    // Bytes before any transaction belong to none.
    if (id.empty())
        line.null("id");
    else
        line.string("id", id);
    return std::move(line).finish();
}

std::string ErrorLine(std::string_view time, std::string_view source, std::string_view port,
                      std::string_view device, std::string_view message) {
    // string() returns a plain reference, so this chain ends in the finish() that copies, which is
    // cheap for a short line.
    return JsonLine()
        .string("time", time)
        .string("source", source)
        .string("error", message)
        .string("port", port)
        .string("device", device)
        .finish();
}

std::string OpenLine(std::string_view time, std::string_view source, std::string_view port,
                     std::string_view device, std::string_view settings, std::string_view rs485,
                     std::string_view rs485By, const OpenTiming& timing) {
    JsonLine line;
    line.string("time", time)
        .string("source", source)
        .string("event", "open")
        .string("port", port)
        .string("device", device);
    if (!settings.empty())
        line.string("settings", settings);
    // `rs485By` is dropped when `rs485` is empty.
    if (!rs485.empty())
        line.string("rs485", rs485).string("rs485_by", rs485By);
    // Tests whether a value was given, not its size, so a gap of 0 is recorded as 0.
    if (timing.gapMs)
        line.number("gap_ms", *timing.gapMs);
    if (timing.turnaroundMs)
        line.number("turnaround_ms", *timing.turnaroundMs);
    return std::move(line).finish();
}

std::string CloseLine(std::string_view time, std::string_view source, std::string_view port,
                      std::string_view device) {
    return JsonLine()
        .string("time", time)
        .string("source", source)
        .string("event", "close")
        .string("port", port)
        .string("device", device)
        .finish();
}

// Shares the "event" key with the open and close lines; transaction, late and error lines have
// none.
std::string ResumedLine(std::string_view time, std::string_view source, std::int64_t lost,
                        std::string_view since) {
    return JsonLine()
        .string("time", time)
        .string("source", source)
        .string("event", "resumed")
        .number("lost", lost)
        .string("since", since)
        .finish();
}

} // namespace journal
