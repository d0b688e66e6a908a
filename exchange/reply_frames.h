// Where the reply to a request lies in what came back. On a bus, a whole frame with a good CRC
// from another station is no answer to this request: it is passed over, and the wait for the
// reply goes on (the response time-out keeps running). What follows it is the reply.
#pragma once

#include "protocol/modbus_rtu.h"

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace exchange {

struct ReplyFrames {
    // Whole frames from other stations, in the order they came, before the reply.
    std::vector<std::span<const std::uint8_t>> passedOver;
    // From the reply's first byte to the end of what came: the frames passed over are no part
    // of it. With nothing after them it is everything that came, and they are judged as it.
    std::span<const std::uint8_t> reply;
    // A whole frame from the station asked (any, for a request to station 0) is there: the
    // wait may end.
    bool complete = false;
};

// `sent` is the request frame, `info` what its builder left.
ReplyFrames FindReply(std::span<const std::uint8_t> sent, const ExpectedReply& info,
                      std::span<const std::uint8_t> received);

// A whole frame with a good CRC: at the length its request or its own byte count gives
// (WholeFrameLength), or with the CRC over all of `bytes` at their end (a line that frames
// its replies, as Modbus TCP does, hands over whole frames of any length).
bool IsWholeFrame(std::span<const std::uint8_t> bytes, const ExpectedReply& info);

// What a front end says once of the frames passed over: "passed over, from another station:
// 02 03 02 00 07 BD 86"; several are parted by "; ". Empty for none.
std::string PassedOverNote(const std::vector<std::vector<std::uint8_t>>& frames);

} // namespace exchange
