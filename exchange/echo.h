// A line that returns what is sent (a two-wire RS-485 adapter without echo suppression): the
// request comes back first, then the device's reply, if any. The echo is taken off the front
// of what is received before the reply is judged, so an echo alone is never a reply.
#pragma once

#include "exchange/request.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace exchange {

struct Echoed {
    std::span<const std::uint8_t> echo;  // the bytes that repeat the request
    std::span<const std::uint8_t> reply; // what follows them: the device's reply
};

// On a line that echoes, the front of `received` that repeats `sent` is the echo: the whole
// request, or as much of it as came before the wait ended. Elsewhere, and where the front
// differs from the request, everything is the reply.
Echoed SplitEcho(std::span<const std::uint8_t> sent, std::span<const std::uint8_t> received,
                 bool lineEchoes);

// What a line of unknown kind shows: `received` begins with the exact request, and that
// cannot be the reply (a read's, or a write of several registers'). The reply of a single
// write is its request, so such a write shows nothing.
bool ShowsEcho(const Request& request, std::span<const std::uint8_t> received);
bool ShowsEcho(const Request& request, const Frame& frame, std::span<const std::uint8_t> received);

// RAVELIN_ECHO=1 in the environment: the line echoes, as --echo says.
bool EchoFromEnvironment();
// RAVELIN_ECHO as asked: unset, empty or "0" is off, "1" on; nothing for any other value
// ("yes", "1 "), which a front end refuses rather than take as off.
std::optional<bool> EchoAskedByEnvironment();

// The Response field's line for the echo, apart from the reply: "echo: 01 06 ... \r\n".
std::string EchoLine(std::span<const std::uint8_t> echo);

// What Information says once, when the console found the echo by itself.
inline constexpr const char* kEchoLearnedNote =
    "The line returns what is sent (echo): the echo is taken off each reply until the port "
    "closes (--echo says so from the start).";

// What is said once when --echo (or RAVELIN_ECHO=1) meets a network line, after `where`
// ("COM1 (modbus-tcp:plc:502)"): nothing is taken off its replies.
std::string EchoOnNetworkNote(const std::string& where);

// What ravelin-cli says once when, without --echo, what came back begins with the request.
inline constexpr const char* kEchoSeenNote =
    "the line seems to echo: what came back begins with the request itself; --echo takes the "
    "echo off each reply";

} // namespace exchange
