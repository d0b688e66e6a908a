// What a frame on the line is, as its own bytes say: the length of a request or of a reply by
// its function code and byte count, and the request value a request frame was built from. A
// listener that never sent the request learns from these what the line carries. No I/O.
#pragma once

#include "exchange/request.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace exchange {

// What the first bytes of a frame say of its length.
inline constexpr std::size_t kNoLengthRule = 0; // the function code has no rule
inline constexpr std::size_t kNeedMoreBytes = static_cast<std::size_t>(-1); // not yet told
inline constexpr std::size_t kLongestRtuFrame = 256;

// A request's length: 8 for functions 01..06 and 08, 10 for 16 (mask write), 9 + the byte
// count for 0F and 10, 13 + the write byte count for 17; kNoLengthRule for another function.
std::size_t RequestFrameLength(std::span<const std::uint8_t> frame);
// A reply's length: 5 for an exception, 5 + the byte count for 01..04 and 17, 8 for the
// echo of 05, 06, 08, 0F and 10, 10 for 16; kNoLengthRule for another function.
std::size_t ReplyFrameLength(std::span<const std::uint8_t> frame);

// The request `frame` asks, when it is one the front ends build (functions 01..06, 0F, 10)
// and building it again gives the very same bytes; none otherwise. Its command is the
// ravelin-cli command that sends it ("read-registers", "read-plc-address").
std::optional<Request> RequestOfFrame(std::span<const std::uint8_t> frame);

// A write to station 0 that no device answers: every one but that of the station address
// register, which the controllers answer.
bool ExpectsNoReply(const Request& request);

// The command name of a function: "read-registers" for 03; "function 0x2B" for one without.
std::string FunctionCommand(std::uint8_t function);

} // namespace exchange
