// What a transaction's status means, in one table: its verdict line, its name in JSON and the
// journal, and ravelin-cli's exit status.
#pragma once

#include "protocol/codes.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace exchange {

using protocol::Status;

// "Correct!\r\n", "Function returns an Error Code!\r\n", "CRC checksum error!\r\n", "Reply does
// not match the request!\r\n", "The port was lost before the reply was complete!\r\n",
// "Interrupted before the reply was complete!\r\n", "Sent as a broadcast: no reply is
// expected.\r\n", and for any other status "Error! No Respond!\r\n".
const char* StatusText(Status status);
// The same without its line break: "Correct!".
std::string Verdict(Status status);
// "correct", "exception", "crc_error", "mismatch", "port_error", "interrupted", "broadcast";
// any other status "no_response".
std::string_view StatusName(Status status);
// 0 correct or a broadcast sent, 1 exception reply, 2 CRC error or a reply that does not
// match, 3 no response, 74 a lost port, 130 interrupted (128 + SIGINT).
int ExitStatus(Status status);

// The code an exception reply (an RTU frame) carries right after its function byte; none for
// any other status, or for an exception reply cut before its code.
std::optional<protocol::ExceptionCode> ExceptionOf(Status status,
                                                   std::span<const std::uint8_t> response);
using protocol::ExceptionName;

} // namespace exchange
