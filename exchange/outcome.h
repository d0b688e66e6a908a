// What came of a transaction: a received byte run judged against its request, once, for the
// console and ravelin-cli alike. Data only: what the front ends show of it, its verdict, Read
// Data, hex and journal record, comes from exchange/outcome_text.h.
#pragma once

#include "exchange/read_data.h"
#include "exchange/request.h"
#include "exchange/status.h"
#include "protocol/codes.h"

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace exchange {

// One whole read of the serial input buffer: a reply is judged on its first kStoreSize bytes,
// and no more of it is kept.
inline constexpr std::size_t kStoreSize = 1024;
// What the store holds where no byte came: a reply shorter than expected is checked against
// it at the positions it lacks, which makes it a CRC error.
inline constexpr std::uint8_t kStoreFill = 0xCC;
using Store = std::array<std::uint8_t, kStoreSize>;

// Fills the store and copies the first bytes of `received` in; returns how many it took.
std::size_t TakeIntoStore(Store& store, std::span<const std::uint8_t> received);

using Bytes = std::vector<std::uint8_t>;

struct Outcome {
    protocol::Status status = protocol::Status::NoResponse;
    std::optional<protocol::ExceptionCode> exception; // what an exception reply says
    // The whole registers or bits a correct reply carries; of a parameter read its register.
    std::vector<ReadValue> values;
    int slave = 0;  // the request's station byte: 0 for a broadcast
    Bytes request;  // the frame sent
    Bytes response; // the reply judged: after the echo and the frames passed over
    // The reply came whole from a line that frames it (Modbus TCP): `response` is its station
    // and PDU, without a CRC.
    bool framed = false;
    Bytes echo; // on a line that echoes: the request as it came back
    // Whole frames from other stations that came before the reply and were passed over.
    std::vector<Bytes> passedOver;
};

// The check of the protocol core, then the match against the request; no bytes at all is no
// response, whatever the check found.
Outcome Judge(const Request& request, std::span<const std::uint8_t> received);
// The same with the request's frame as built for it, which is not built again.
Outcome Judge(const Request& request, const Frame& frame, std::span<const std::uint8_t> received);
// The same on a line that may echo: the echo (exchange/echo.h) is taken off the front first
// and kept apart, and only what follows it is judged.
Outcome Judge(const Request& request, std::span<const std::uint8_t> received, bool lineEchoes);
Outcome Judge(const Request& request, const Frame& frame, std::span<const std::uint8_t> received,
              bool lineEchoes);
// A reply from a line that frames its replies (Link::framesReplies): `received` is one whole
// reply's station and PDU, judged by protocol::CheckFramedReply, so it is never a CRC error.
Outcome JudgeFramed(const Request& request, std::span<const std::uint8_t> received);
Outcome JudgeFramed(const Request& request, const Frame& frame,
                    std::span<const std::uint8_t> received);

} // namespace exchange
