/*
 * Words the monitor's events as text or JSON lines and returns them; writing them is left to the
 * caller. A transaction goes through MonitorText or MonitorJson, a frame outside every transaction
 * through FrameText or FrameJson, and RawFrame takes any frame, whatever its pairing. Text lines
 * carry local time and JSON lines UTC.
 */
#include "cli/monitor_report.h"

#include "cli/report.h"
#include "exchange/frame_request.h"
#include "exchange/reply_frames.h"
#include "exchange/status.h"
#include "hex/hex_text.h"
#include "journal/journal.h"
#include "journal/journal_lines.h"
#include "journal/json_line.h"

#include <algorithm>
#include <cstdio>
#include <ctime>

namespace cli {

namespace {

using Wall = std::chrono::system_clock::time_point;

// "20:01:02.345" in this machine's time zone; `micro` gives six digits of the second.
std::string LocalTimeOfDay(Wall when, bool micro) {
    using namespace std::chrono;
    // Rounding down, where a plain cast would round towards zero, keeps the fraction from going
    // negative for times before 1970.
    const std::time_t seconds = system_clock::to_time_t(floor<std::chrono::seconds>(when));
    const auto fraction = duration_cast<microseconds>(when - floor<std::chrono::seconds>(when));
    // The dashes stay if localtime cannot convert the time, so the line still prints.
    char text[40] = "--:--:--";
    if (const std::tm* tm = std::localtime(&seconds))
        std::strftime(text, sizeof text, "%H:%M:%S", tm);
    char out[64];
    // The fraction is cut, not rounded: 345,678 microseconds print as .345678 or .345.
    if (micro)
        std::snprintf(out, sizeof out, "%s.%06lld", text, static_cast<long long>(fraction.count()));
    else
        std::snprintf(out, sizeof out, "%s.%03lld", text,
                      static_cast<long long>(fraction.count() / 1000));
    return out;
}

// Keeps the low 16 bits, so that a negative value still prints as four digits: -1 gives FFFF.
std::string Hex4(std::int64_t value) {
    char text[16];
    std::snprintf(text, sizeof text, "%04X", static_cast<unsigned>(value & 0xFFFF));
    return text;
}

std::string Address(std::int32_t address) {
    return "0x" + Hex4(address);
}

// The values a request writes, or a correct read brings: registers in hexadecimal, bits as 0
// or 1.
std::string ValuesText(protocol::Function function, const std::vector<std::int32_t>& values) {
    // The function decides the form: register values 10 and 258 give "000A 0102", while any
    // nonzero bit gives 1.
    std::string text;
    for (const std::int32_t v : values)
        text += (text.empty() ? "" : " ") +
                (exchange::ReadsBits(function) || function == protocol::Function::WriteMultipleCoils
                     ? std::to_string(v != 0)
                                                                   : Hex4(v));
    return text;
}

// What the reply adds to the line, or an empty string, which MonitorText leaves out. A correct
// write adds nothing, since the request's own text already shows what was written.
std::string ReplyText(const Watched& w) {
    const exchange::Outcome& o = w.outcome;
    if (o.exception)
        return ExceptionText(o);
    if (o.status != exchange::Status::Correct || exchange::IsWrite(w.request.function))
        return "";
    if (w.request.display != exchange::Display::Values) // as Read Data shows it
        return o.values.empty() ? "" : exchange::ReadDataText(w.request, o);
    // Copied into the plain integers that ValuesText takes, so that values read and values written
    // look alike.
    std::vector<std::int32_t> values;
    for (const auto& v : o.values)
        values.push_back(static_cast<std::int32_t>(v.value));
    return ValuesText(w.request.function, values);
}

// One decimal: 12,345 microseconds print as "12.3 ms".
std::string Milliseconds(std::chrono::microseconds t) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f ms", static_cast<double>(t.count()) / 1000.0);
    return text;
}

const char* KindText(exchange::FrameKind kind) {
    switch (kind) {
    case exchange::FrameKind::Request:
        return "request";
    case exchange::FrameKind::Reply:
        return "reply";
    case exchange::FrameKind::Unsized:
        return "frame";
    case exchange::FrameKind::Noise:
        return "noise";
    }
    // Reached only by a value outside the enumerators.
    return "noise";
}

// What a frame outside every transaction is.
const char* LoneFrameNote(const exchange::SplitFrame& frame) {
    switch (frame.kind) {
    case exchange::FrameKind::Noise:
        return "noise";
    case exchange::FrameKind::Reply:
        return "reply without its request";
    case exchange::FrameKind::Request:
    // A request comes here when no request could be made from its frame, so it shares its wording
    // with frames of unsized kind.
    case exchange::FrameKind::Unsized:
        break;
    }
    return "frame of a function not judged here";
}

} // namespace

// The request in words: the command, then the address and what is written or how much is read. A
// write of two registers at 16 ends in "0x0010 ×2 = 000A 0102", a read of two in "0x0010 ×2".
// Displays other than Values give the command alone.
std::string WhatItAsked(const exchange::Request& r) {
    if (r.display != exchange::Display::Values)
        return r.command;
    const std::string at = r.command + " " + Address(r.address);
    using protocol::Function;
    // Both single writes take the first value, so their requests must carry at least one.
    if (r.function == Function::WriteSingleCoil)
        return at + (r.values.front() != 0 ? " on" : " off");
    if (r.function == Function::WriteSingleRegister)
        return at + " = 0x" + Hex4(r.values.front());
    if (r.function == Function::WriteMultipleCoils || r.function == Function::WriteMultipleRegisters)
        return at + " ×" + std::to_string(r.count) + " = " + ValuesText(r.function, r.values);
    return at + " ×" + std::to_string(r.count);
}

// Builds the line from left to right: time, station, request, reply, verdict, and then the parts
// that may be absent. Each part brings its own two leading spaces, so one left out leaves no gap.
std::string MonitorText(const Watched& w, Wall when) {
    std::string line = LocalTimeOfDay(when, false) + "  station " +
                       std::to_string(w.outcome.slave) + "  " + WhatItAsked(w.request);
    if (const std::string reply = ReplyText(w); !reply.empty())
        line += "  " + reply;
    line += "  " + exchange::VerdictOf(w.outcome);
    if (w.response)
        line += "  " + Milliseconds(*w.response);
    if (const std::string passed = exchange::PassedOverNote(w.outcome.passedOver);
        !passed.empty())
        line += "  (" + passed + ")";
    // The response's bytes are shown only when the verdict is not a good one and there are some,
    // so that the reader can see what was judged.
    if (w.outcome.status != exchange::Status::Correct &&
        w.outcome.status != exchange::Status::Broadcast && !w.outcome.response.empty())
        line += "  [" + exchange::ResponseHex(w.outcome) + "]";
    return line + "\n";
}

std::string MonitorJson(const Watched& w, const MonitorLine& line, Wall when, std::int64_t id) {
    // RecordOf works from the request and outcome alone; the line's port, device and settings and
    // the response time are filled in here.
    exchange::Record record = exchange::RecordOf(w.request, w.outcome);
    record.command = w.request.command;
    record.port = line.port;
    record.device = line.device;
    record.settings = line.settings;
    record.responseMs = ResponseMsJson(w.response);
    return journal::TransactionLine(journal::UtcTimeText(when), "monitor", std::to_string(id),
                                    record);
}

std::string FrameText(const exchange::SplitFrame& frame, Wall when) {
    return LocalTimeOfDay(when, false) + "  " + LoneFrameNote(frame) + ": " +
           FormatHexBytes(frame.bytes) + "\n";
}

std::string FrameJson(const exchange::SplitFrame& frame, Wall when) {
    journal::JsonLine line;
    line.string("time", journal::UtcTimeText(when)).string("source", "monitor");
    // Noise has no station to name and ends here. The other kinds go on to read the first byte as
    // the station, so they must not be empty.
    if (frame.kind == exchange::FrameKind::Noise)
        return std::move(line.hex("noise", frame.bytes)).finish();
    return std::move(line.number("slave", frame.bytes[0])
                         .hex("frame", frame.bytes)
                         .string("note", LoneFrameNote(frame)))
        .finish();
}

// One line for a frame just as it was split, before any pairing. The text form gives six digits of
// the second, as the frames of one exchange can lie within a millisecond or so of each other.
std::string RawFrame(const exchange::SplitFrame& frame, Wall when, bool json) {
    if (json)
        return journal::JsonLine()
            .string("time", journal::UtcTimeText(when))
            .string("source", "monitor")
            .string("frame", KindText(frame.kind))
            .hex("bytes", frame.bytes)
            .finish();
    return LocalTimeOfDay(when, true) + " " + KindText(frame.kind) + " " +
           FormatHexBytes(frame.bytes) + "\n";
}

} // namespace cli
