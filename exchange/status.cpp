/*
 * Looks a status up in one table row that holds its text, name and exit status together. A status
 * without a row there reads as no response in all three, exit status 3 included.
 */
#include "exchange/status.h"

namespace exchange {

namespace {

struct StatusRow {
    Status status;
    const char* name;
    const char* text;
    int exitStatus;
};

constexpr StatusRow kStatuses[] = {
    {Status::Correct, "correct", "Correct!\r\n", 0},
    {Status::Exception, "exception", "Function returns an Error Code!\r\n", 1},
    {Status::CrcError, "crc_error", "CRC checksum error!\r\n", 2},
    {Status::Mismatch, "mismatch", "Reply does not match the request!\r\n", 2},
    {Status::PortError, "port_error", "The port was lost before the reply was complete!\r\n", 74},
    {Status::Interrupted, "interrupted", "Interrupted before the reply was complete!\r\n", 130},
    {Status::Broadcast, "broadcast", "Sent as a broadcast: no reply is expected.\r\n", 0},
};
// Status::NoResponse and every value no one sets.
constexpr StatusRow kNoResponse{Status::NoResponse, "no_response", "Error! No Respond!\r\n", 3};

// The rows have static storage, so the pointers StatusText and StatusName take from them stay
// valid for the whole run.
const StatusRow& Row(Status status) {
    for (const StatusRow& row : kStatuses)
        if (row.status == status)
            return row;
    return kNoResponse;
}

} // namespace

const char* StatusText(Status status) {
    return Row(status).text;
}

std::string Verdict(Status status) {
    std::string text = StatusText(status);
    // Testing for empty first keeps back() off an empty string; "Correct!\r\n" loses '\n', then
    // '\r'.
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
        text.pop_back();
    return text;
}

std::string_view StatusName(Status status) {
    return Row(status).name;
}

int ExitStatus(Status status) {
    return Row(status).exitStatus;
}

std::optional<protocol::ExceptionCode> ExceptionOf(Status status,
                                                   std::span<const std::uint8_t> response) {
    // The code is the third byte, after station and function: 01 83 02 gives 2, while 01 83 gives
    // none.
    if (status != Status::Exception || response.size() < 3)
        return std::nullopt;
    // Not checked against the named codes, so a caller can get a value without an enumerator.
    return static_cast<protocol::ExceptionCode>(response[2]);
}

} // namespace exchange
