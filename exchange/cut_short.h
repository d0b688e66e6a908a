// A transaction that ended before its reply could be judged: the line was lost during the
// wait (STATUS_PORT_ERROR), or a stop cut the wait short (STATUS_INTERRUPTED). The record
// keeps what was sent and what had come, unjudged.
#pragma once

#include "exchange/outcome.h"

#include <cstdint>
#include <span>

namespace exchange {

Outcome CutShort(const Request& request, std::span<const std::uint8_t> received,
                 std::uint8_t status);
// The same with the request's frame as built for it.
Outcome CutShort(const Request& request, const Frame& frame, std::span<const std::uint8_t> received,
                 std::uint8_t status);

} // namespace exchange
