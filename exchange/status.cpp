#include "exchange/status.h"

#include "protocol/exception_names.h"

namespace exchange {

namespace {

struct StatusRow {
    std::uint8_t status;
    const char* name;
    const char* text;
    int exitStatus;
};

constexpr StatusRow kStatuses[] = {
    {STATUS_CORRECT, "correct", "Correct!\r\n", 0},
    {STATUS_EXCEPTION, "exception", "Function returns an Error Code!\r\n", 1},
    {STATUS_CRC_ERROR, "crc_error", "CRC checksum error!\r\n", 2},
    {STATUS_MISMATCH, "mismatch", "Reply does not match the request!\r\n", 2},
    {STATUS_PORT_ERROR, "port_error", "The port was lost before the reply was complete!\r\n", 74},
    {STATUS_INTERRUPTED, "interrupted", "Interrupted before the reply was complete!\r\n", 130},
    {STATUS_BROADCAST, "broadcast", "Sent as a broadcast: no reply is expected.\r\n", 0},
};
// STATUS_NO_RESPONSE and every value no one sets.
constexpr StatusRow kNoResponse{STATUS_NO_RESPONSE, "no_response", "Error! No Respond!\r\n", 3};

const StatusRow& Row(std::uint8_t status) {
    for (const StatusRow& row : kStatuses)
        if (row.status == status)
            return row;
    return kNoResponse;
}

} // namespace

const char* StatusText(std::uint8_t status) {
    return Row(status).text;
}

std::string Verdict(std::uint8_t status) {
    std::string text = StatusText(status);
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
        text.pop_back();
    return text;
}

std::string_view StatusName(std::uint8_t status) {
    return Row(status).name;
}

int ExitStatus(std::uint8_t status) {
    return Row(status).exitStatus;
}

std::optional<std::uint8_t> ExceptionCode(std::uint8_t status,
                                          std::span<const std::uint8_t> response) {
    if (status != STATUS_EXCEPTION || response.size() < 3)
        return std::nullopt;
    return response[2];
}

const char* ExceptionName(std::uint8_t code) {
    return ::ExceptionName(code);
}

} // namespace exchange
