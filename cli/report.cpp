#include "cli/report.h"

#include "journal/journal_lines.h"
#include "journal/json_line.h"
#include "protocol/exception_names.h"

#include <cstdio>

namespace cli {

namespace {

// Read Data lines end in "\t\r\n" in the console's field; a shell wants plain lines.
std::string ShellLines(const std::string& readData) {
    std::string out;
    std::string line;
    for (const char c : readData) {
        if (c == '\n') {
            while (!line.empty() && (line.back() == '\r' || line.back() == '\t'))
                line.pop_back();
            out += line + "\n";
            line.clear();
        } else {
            line += c;
        }
    }
    if (!line.empty())
        out += line + "\n";
    return out;
}

std::string QuietValue(Check check, const ReadValue& v) {
    char text[16];
    switch (check) {
    case Check::Registers:
    case Check::InputRegisters:
        std::snprintf(text, sizeof text, "%04X", v.value);
        return text;
    case Check::Baud:
        return BaudText(v.value);
    case Check::Bits:
    case Check::PlcAddr:
    case Check::Write:
        break;
    }
    return std::to_string(v.value);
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

std::string ExceptionText(std::uint8_t code) {
    char text[64];
    std::snprintf(text, sizeof text, "exception %02X: %s", code, ExceptionName(code));
    return text;
}

std::string TextReport(const Record& r) {
    std::string out = "request:  " + journal::HexText(r.request) + "\n";
    out += "response: " + journal::HexText(r.response) + "\n";
    out += Verdict(r.outcome.status) + "\n";
    if (r.outcome.exceptionCode)
        out += ExceptionText(*r.outcome.exceptionCode) + "\n";
    out += ShellLines(r.outcome.readData);
    return out;
}

std::string QuietReport(const Record& r) {
    std::string out;
    for (const ReadValue& v : r.outcome.values)
        out += QuietValue(r.check, v) + "\n";
    return out;
}

std::string JsonReport(const Record& r) {
    std::string exception = "null";
    if (r.outcome.exceptionCode)
        exception = journal::JsonLine()
                        .number("code", *r.outcome.exceptionCode)
                        .string("name", ExceptionName(*r.outcome.exceptionCode))
                        .finish(false);
    return journal::JsonLine()
        .string("command", r.command)
        .string("port", r.port)
        .string("device", r.device)
        .string("settings", r.settings)
        .number("slave", r.slave)
        .string("request", journal::HexText(r.request))
        .string("response", journal::HexText(r.response))
        .string("verdict", Verdict(r.outcome.status))
        .string("status", journal::StatusName(r.outcome.status))
        .raw("exception", exception)
        .raw("values", ValuesJson(r.outcome.values))
        .number("elapsed_ms", r.elapsedMs)
        .string("time", r.time)
        .finish(true);
}

} // namespace cli
