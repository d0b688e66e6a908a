// A transaction that ended before its reply could be judged: the line was lost during the
// wait (Status::PortError), or a stop cut the wait short (Status::Interrupted). The record
// keeps what was sent and what had come, unjudged.
#pragma once

#include "exchange/outcome.h"

#include <cstdint>
#include <span>

namespace exchange {

Outcome CutShort(const Request& request, std::span<const std::uint8_t> received,
                 protocol::Status status);
// The same with the request's frame as built for it.
Outcome CutShort(const Request& request, const Frame& frame, std::span<const std::uint8_t> received,
                 protocol::Status status);

} // namespace exchange
