#include "journal/journal_lines.h"

#include "journal/json_line.h"
#include "protocol/exception_names.h"
#include "protocol/modbus_rtu.h"

namespace journal {
namespace {

std::string ExceptionJson(const Transaction& t) {
    // An exception reply carries its code right after the function byte.
    if (t.status != STATUS_EXCEPTION || t.response.size() < 3)
        return "null";
    const std::uint8_t code = t.response[2];
    return JsonLine().number("code", code).string("name", ExceptionName(code)).finish(false);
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

std::string_view StatusName(std::uint8_t status) {
    switch (status) {
    case STATUS_CORRECT:
        return "correct";
    case STATUS_EXCEPTION:
        return "exception";
    case STATUS_CRC_ERROR:
        return "crc_error";
    default:
        return "no_response";
    }
}

std::string HexText(const Bytes& bytes) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string text;
    text.reserve(bytes.size() * 3);
    for (const std::uint8_t byte : bytes) {
        if (!text.empty())
            text += ' ';
        text += kDigits[byte >> 4];
        text += kDigits[byte & 0x0F];
    }
    return text;
}

std::string TransactionLine(std::string_view time, std::string_view source, std::string_view id,
                            const Transaction& t) {
    return JsonLine()
        .string("time", time)
        .string("source", source)
        .string("command", t.command)
        .string("port", t.port)
        .string("device", t.device)
        .string("settings", t.settings)
        .number("slave", t.slave)
        .string("request", HexText(t.request))
        .string("response", HexText(t.response))
        .string("verdict", t.verdict)
        .string("status", StatusName(t.status))
        .raw("exception", ExceptionJson(t))
        .raw("values", ValuesJson(t.values))
        .string("id", id)
        .finish();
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
                     std::string_view device, std::string_view settings) {
    return JsonLine()
        .string("time", time)
        .string("source", source)
        .string("event", "open")
        .string("port", port)
        .string("device", device)
        .string("settings", settings)
        .finish();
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

} // namespace journal
