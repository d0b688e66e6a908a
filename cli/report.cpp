#include "cli/report.h"

#include "exchange/status.h"
#include "hex/hex_text.h"
#include "journal/journal_lines.h"
#include "journal/json_line.h"

#include <algorithm>
#include <cstdio>

namespace cli {

namespace {

// Read Data lines end in "\t\r\n" in the console's field; a shell wants plain lines.
std::string ShellLines(const std::string& readData) {
    std::string out;
    out.reserve(readData.size());
    for (std::size_t at = 0; at < readData.size();) {
        const std::size_t end = std::min(readData.find('\n', at), readData.size());
        std::size_t kept = end;
        if (end < readData.size()) // only a line's break takes its \r and \t before it
            while (kept > at && (readData[kept - 1] == '\r' || readData[kept - 1] == '\t'))
                --kept;
        out.append(readData, at, kept - at);
        out += '\n';
        at = end + 1;
    }
    return out;
}

// Registers in hexadecimal, bits as 0 or 1, parameters as Read Data shows them.
std::string QuietValue(const Request& request, const ReadValue& v) {
    char text[16];
    switch (request.display) {
    case exchange::Display::Baud:
        return BaudText(v.value & 0xFFu);
    case exchange::Display::PlcAddr:
        return std::to_string(v.value & 0xFFu);
    case exchange::Display::Values:
        break;
    }
    if (exchange::ReadsBits(request.function))
        return std::to_string(v.value);
    std::snprintf(text, sizeof text, "%04X", v.value);
    return text;
}

std::string ValuesJson(const std::vector<ReadValue>& values) {
    std::string json = "[";
    for (const ReadValue& v : values) {
        if (json.size() > 1)
            json += ',';
        json +=
            journal::JsonLine().number("address", v.address).number("value", v.value).finish(false);
    }
    return json + "]";
}

} // namespace

std::string ExceptionText(const Outcome& o) {
    char text[16];
    std::snprintf(text, sizeof text, "exception %02X: ", o.exceptionCode.value_or(0));
    return text + o.exceptionName;
}

std::string TextReport(const Record& r) {
    std::string out = "request:  " + FormatHexBytes(r.outcome.record.request) + "\n";
    if (!r.outcome.echoHex.empty()) // the line's echo of the request, apart from the reply
        out += "echo:     " + r.outcome.echoHex + "\n";
    out += "response: " + r.outcome.responseHex + "\n";
    out += r.outcome.verdict + "\n";
    if (r.outcome.exceptionCode)
        out += ExceptionText(r.outcome) + "\n";
    out += ShellLines(r.outcome.readData);
    return out;
}

std::string QuietReport(const Record& r) {
    std::string out;
    for (const ReadValue& v : r.outcome.values)
        out += QuietValue(r.request, v) + "\n";
    return out;
}

std::string ResponseMsJson(const std::optional<std::chrono::microseconds>& response) {
    if (!response)
        return "null";
    char text[32];
    std::snprintf(text, sizeof text, "%lld.%03lld",
                  static_cast<long long>(response->count() / 1000),
                  static_cast<long long>(response->count() % 1000));
    return text;
}

std::string JsonReport(const Record& r, const std::string& valuesJson, const JsonMembers& more) {
    std::string exception = "null";
    if (r.outcome.exceptionCode)
        exception = journal::JsonLine()
                        .number("code", *r.outcome.exceptionCode)
                        .string("name", r.outcome.exceptionName)
                        .finish(false);
    journal::JsonLine line;
    line.string("command", r.command).string("port", r.port).string("device", r.device);
    if (!r.settings.empty()) // none on a line that applies none (a device server's)
        line.string("settings", r.settings);
    line.number("slave", r.outcome.record.slave)
        .string("request", FormatHexBytes(r.outcome.record.request))
        .string("response", r.outcome.responseHex);
    if (!r.outcome.echoHex.empty())
        line.string("echo", r.outcome.echoHex);
    if (!r.outcome.record.passedOver.empty())
        line.raw("passed_over", journal::HexListJson(r.outcome.record.passedOver));
    line.string("verdict", r.outcome.verdict)
        .string("status", exchange::StatusName(r.outcome.status))
        .raw("exception", exception)
        .raw("values", valuesJson.empty() ? ValuesJson(r.outcome.values) : valuesJson);
    for (const auto& [key, json] : more)
        line.raw(key, json);
    return line.number("elapsed_ms", r.elapsedMs)
        .raw("response_ms", ResponseMsJson(r.response))
        .string("time", r.time)
        .finish(true);
}

} // namespace cli
