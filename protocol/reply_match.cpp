// The match of a checked reply against its request. The checks judge a reply by the length and
// exception code its request left behind; they do not look at what it says. A reply or an
// exception from another station, of another function or with other data passes them, and
// this catches it.
#include "protocol/modbus_rtu.h"
#include "protocol/more_functions.h"

namespace {

unsigned Word(std::span<const std::uint8_t> frame, std::size_t at) {
    return frame[at] * 256u + frame[at + 1];
}

// The byte count a read of `quantity` items must carry.
unsigned ExpectedByteCount(std::uint8_t function, unsigned quantity) {
    return function <= 0x02 ? (quantity + 7) / 8 : 2 * quantity;
}

} // namespace

bool ReplyMatchesRequest(std::span<const std::uint8_t> request,
                         std::span<const std::uint8_t> reply) {
    constexpr std::size_t kFixedPart = 6; // station, function, two words
    // Shorter requests are 08's and 2B's without their CRC, from a line that frames replies.
    if (request.size() < 4 || reply.size() < 3)
        return false;
    // Every station answers a request to station 0, each under its own address.
    if (request[0] != 0 && reply[0] != request[0])
        return false;
    const std::uint8_t function = request[1];
    // An exception names the request's function and says no more of it.
    if (reply[1] == (function | 0x80U))
        return true;
    if (reply[1] != function)
        return false;
    switch (function) {
    case 0x01:
    case 0x02:
    case 0x03:
    case 0x04:
        return request.size() >= kFixedPart &&
               reply[2] == ExpectedByteCount(function, Word(request, 4));
    case 0x05:
    case 0x06:
    case 0x0F:
    case 0x10:
        // The echo repeats the address and the value, or the address and the quantity.
        return request.size() >= kFixedPart && reply.size() >= kFixedPart &&
               Word(reply, 2) == Word(request, 2) && Word(reply, 4) == Word(request, 4);
    default:
        return MoreReplyMatches(request, reply);
    }
}
