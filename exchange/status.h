// What a transaction's status means, in one table: its verdict line, its name in JSON and the
// journal, and ravelin-cli's exit status.
#pragma once

#include "protocol/modbus_rtu.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

// Two ends that no check gives, as the reply was never whole: the line was lost during the
// wait, or a stop cut the wait short.
inline constexpr std::uint8_t STATUS_PORT_ERROR = 0x10;
inline constexpr std::uint8_t STATUS_INTERRUPTED = 0x11;
// A write sent to station 0 that no device answers: sent, and nothing awaited. Set by the
// sender, never by a check.
inline constexpr std::uint8_t STATUS_BROADCAST = 0x12;

namespace exchange {

// "Correct!\r\n", "Function returns an Error Code!\r\n", "CRC checksum error!\r\n", "Reply does
// not match the request!\r\n", "The port was lost before the reply was complete!\r\n",
// "Interrupted before the reply was complete!\r\n", "Sent as a broadcast: no reply is
// expected.\r\n", and for any other status "Error! No Respond!\r\n".
const char* StatusText(std::uint8_t status);
// The same without its line break: "Correct!".
std::string Verdict(std::uint8_t status);
// "correct", "exception", "crc_error", "mismatch", "port_error", "interrupted", "broadcast";
// any other status "no_response".
std::string_view StatusName(std::uint8_t status);
// 0 correct or a broadcast sent, 1 exception reply, 2 CRC error or a reply that does not
// match, 3 no response, 74 a lost port, 130 interrupted (128 + SIGINT).
int ExitStatus(std::uint8_t status);

// The code an exception reply carries right after its function byte; none for any other
// status, or for an exception reply cut before its code.
std::optional<std::uint8_t> ExceptionCode(std::uint8_t status,
                                          std::span<const std::uint8_t> response);
// "illegal data address" for 2; "unknown" for a code the standard does not name.
const char* ExceptionName(std::uint8_t code);

} // namespace exchange
