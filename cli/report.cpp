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
void AppendShellLines(std::string& out, const std::string& readData) {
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
    case exchange::Display::Raw:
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
        // The opening bracket is one character, so a longer text means an element is already there
        // and a comma is due.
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
    std::snprintf(text, sizeof text, "exception %02X: ",
                  o.exception ? static_cast<unsigned>(*o.exception) : 0u);
    return text + exchange::ExceptionNameOf(o);
}

// Put together in one string sized up front: it is made for every transaction.
std::string TextReport(const Record& r, bool withReadData) {
    const Outcome& o = r.outcome;
    const std::string readData = withReadData ? exchange::ReadDataText(r.request, o) : "";
    const std::string verdict = exchange::VerdictOf(o);
    std::string out;
    out.reserve(64 + 3 * (o.request.size() + o.echo.size() + o.response.size()) +
                verdict.size() + readData.size());
    out += "request:  ";
    journal::AppendHexBytes(out, o.request);
    out += '\n';
    if (!o.echo.empty()) { // the line's echo of the request, apart from the reply
        out += "echo:     ";
        journal::AppendHexBytes(out, o.echo);
        out += '\n';
    }
    out += "response: ";
    journal::AppendHexBytes(out, o.framed ? exchange::ResponseFrame(o) : o.response);
    out += '\n';
    out += verdict;
    out += '\n';
    if (o.exception) {
        out += ExceptionText(o);
        out += '\n';
    }
    AppendShellLines(out, readData);
    return out;
}

std::string QuietReport(const Record& r) {
    std::string out;
    // A raw frame's reply that carries no values Ravelin reads is its bytes.
    if (r.request.display == exchange::Display::Raw && r.outcome.values.empty() &&
        !r.outcome.response.empty())
        return exchange::ResponseHex(r.outcome) + "\n";
    for (const ReadValue& v : r.outcome.values)
        out += QuietValue(r.request, v) + "\n";
    return out;
}

std::string ResponseMsJson(const std::optional<std::chrono::microseconds>& response) {
    if (!response)
        return "null";
    const long long us = response->count();
    if (us < 0) { // never from a clock that runs forward; written as it always was
        char text[48];
        std::snprintf(text, sizeof text, "%lld.%03lld", us / 1000, us % 1000);
        return text;
    }
    // Milliseconds with three decimals, digit by digit: made for every transaction.
    std::string text;
    journal::AppendNumber(text, us / 1000);
    const auto rest = static_cast<int>(us % 1000);
    const char decimals[] = {'.', static_cast<char>('0' + rest / 100),
                             static_cast<char>('0' + rest / 10 % 10),
                             static_cast<char>('0' + rest % 10)};
    text.append(decimals, sizeof decimals);
    return text;
}

std::string JsonReport(const Record& r, const std::string& valuesJson, const JsonMembers& more) {
    std::string exception = "null";
    if (r.outcome.exception)
        exception = journal::JsonLine()
                        .number("code", static_cast<unsigned>(*r.outcome.exception))
                        .string("name", exchange::ExceptionNameOf(r.outcome))
                        .finish(false);
    journal::JsonLine line;
    line.string("command", r.command).string("port", r.port).string("device", r.device);
    if (!r.settings.empty()) // none on a line that applies none (a device server's)
        line.string("settings", r.settings);
    line.number("slave", r.outcome.slave)
        .string("request", FormatHexBytes(r.outcome.request))
        .string("response", exchange::ResponseHex(r.outcome));
    if (!r.outcome.echo.empty())
        line.string("echo", exchange::EchoHex(r.outcome));
    if (!r.outcome.passedOver.empty())
        line.raw("passed_over", journal::HexListJson(r.outcome.passedOver));
    line.string("verdict", exchange::VerdictOf(r.outcome))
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
