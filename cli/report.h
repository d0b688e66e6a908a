// What a transaction prints: the console's hex form, verdict and Read Data as text, the
// values alone (--quiet), or one JSON object on one line (--json).
#pragma once

#include "cli/outcome.h"

#include <chrono>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace cli {

struct Record {
    std::string command;
    std::string port;     // as given: "COM1" or a device path
    std::string device;   // where it led: "/dev/ttyUSB0"
    std::string settings; // "9600,N,8,1"
    Request request;
    Outcome outcome; // with the frames sent and received

    long long elapsedMs = 0; // from sending to the verdict
    std::string time;        // when the request went out, UTC, RFC 3339 with milliseconds
    // From the end of the request's write to the last byte that came; none when none came.
    std::optional<std::chrono::microseconds> response;
};

// Request, echo, response, verdict, exception, and Read Data unless `withReadData` is false
// (for a report that shows the values its own way).
std::string TextReport(const Record& record, bool withReadData = true);
std::string QuietReport(const Record& record);
// Ends in "\n". `valuesJson`, when given, stands for the values (typed, with their limits);
// `more` adds members after them, each a key and its JSON.
using JsonMembers = std::vector<std::pair<std::string, std::string>>;
std::string JsonReport(const Record& record, const std::string& valuesJson = {},
                       const JsonMembers& more = {});

// The response time as JSON: "11.904" (milliseconds), or "null".
std::string ResponseMsJson(const std::optional<std::chrono::microseconds>& response);

// "exception 02: illegal data address".
std::string ExceptionText(const Outcome& outcome);

} // namespace cli
