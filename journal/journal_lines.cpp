#include "journal/journal_lines.h"

#include "exchange/status.h"
#include "hex/hex_text.h"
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

std::string ValuesJson(const std::vector<Value>& values) {
    std::string json = "[";
    for (const Value& value : values) {
        if (json.size() > 1)
            json += ',';
        json += JsonLine()
                    .string("shown", value.shown)
                    .number("address", value.address)
                    .number("value", value.value)
                    .finish(false);
    }
    return json + "]";
}

} // namespace

std::string HexText(const Bytes& bytes) {
    return FormatHexBytes(bytes);
}

std::string HexListJson(const std::vector<Bytes>& frames) {
    std::string json = "[";
    for (const Bytes& frame : frames)
        json += (json.size() > 1 ? "," : "") + JsonString(HexText(frame));
    return json + "]";
}

std::string TransactionLine(std::string_view time, std::string_view source, std::string_view id,
                            const Transaction& t) {
    JsonLine line;
    line.string("time", time)
        .string("source", source)
        .string("command", t.command)
        .string("port", t.port)
        .string("device", t.device);
    if (!t.settings.empty()) // none on a line that applies none (a device server's)
        line.string("settings", t.settings);
    line.number("slave", t.slave)
        .string("request", HexText(t.request))
        .string("response", HexText(t.response));
    if (!t.echo.empty()) // a line that echoes: what came back of the request itself
        line.string("echo", HexText(t.echo));
    if (!t.passedOver.empty()) // other stations' frames before the response
        line.raw("passed_over", HexListJson(t.passedOver));
    line.string("verdict", t.verdict)
        .string("status", exchange::StatusName(t.status))
        .raw("exception", ExceptionJson(t))
        .raw("values", ValuesJson(t.values));
    if (!t.type.empty()) { // the values as the user saw them, beside the registers
        line.string("type", t.type);
        if (!t.order.empty())
            line.string("order", t.order);
        line.raw("typed", t.typedJson);
    }
    return line.string("id", id).finish();
}

std::string LateLine(std::string_view time, std::string_view id, const Bytes& bytes) {
    JsonLine line;
    line.string("time", time).string("late", HexText(bytes));
    // Bytes before any transaction belong to none.
    if (id.empty())
        line.null("id");
    else
        line.string("id", id);
    return line.finish();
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
                     std::string_view rs485By) {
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
    return line.finish();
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
