#include "journal/journal_lines.h"

#include "exchange/status.h"
#include "journal/json_line.h"

namespace journal {
namespace {

std::string ExceptionJson(const Transaction& t) {
    const auto code = exchange::ExceptionCode(t.status, t.response);
    if (!code)
        return "null";
    return JsonLine()
        .number("code", *code)
        .string("name", exchange::ExceptionName(*code))
        .finish(false);
}

// Each value as {"shown":...,"address":N,"value":N}, all in one string.
std::string ValuesJson(const std::vector<Value>& values) {
    std::string json;
    json.reserve(2 + values.size() * 48);
    json += '[';
    for (const Value& value : values) {
        if (json.size() > 1)
            json += ',';
        json += "{\"shown\":";
        AppendJsonString(json, value.shown);
        json += ",\"address\":";
        AppendNumber(json, value.address);
        json += ",\"value\":";
        AppendNumber(json, value.value);
        json += '}';
    }
    json += ']';
    return json;
}

} // namespace

std::string HexText(const Bytes& bytes) {
    std::string text;
    AppendHexBytes(text, bytes);
    return text;
}

std::string HexListJson(const std::vector<Bytes>& frames) {
    std::string json = "[";
    for (const Bytes& frame : frames)
        json += (json.size() > 1 ? "," : "") + JsonString(HexText(frame));
    return json + "]";
}

std::string TransactionLine(std::string_view time, std::string_view source, std::string_view id,
                            const Transaction& t) {
    const std::string values = ValuesJson(t.values);
    JsonLine line(320 + 3 * (t.request.size() + t.response.size() + t.echo.size()) + values.size() +
                  t.typedJson.size());
    line.string("time", time)
        .string("source", source)
        .string("command", t.command)
        .string("port", t.port)
        .string("device", t.device);
    if (!t.settings.empty()) // none on a line that applies none (a device server's)
        line.string("settings", t.settings);
    line.number("slave", t.slave).hex("request", t.request).hex("response", t.response);
    if (!t.echo.empty()) // a line that echoes: what came back of the request itself
        line.hex("echo", t.echo);
    if (!t.passedOver.empty()) // other stations' frames before the response
        line.raw("passed_over", HexListJson(t.passedOver));
    line.string("verdict", t.verdict)
        .string("status", exchange::StatusName(t.status))
        .raw("exception", ExceptionJson(t))
        .raw("values", values);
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
    return std::move(line).finish();
}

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
    if (!rs485.empty())
        line.string("rs485", rs485).string("rs485_by", rs485By);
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
