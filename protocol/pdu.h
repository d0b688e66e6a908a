// The protocol data unit: a function code and its data, the same on every transport. RTU
// framing (protocol/rtu_frame.h) puts the station in front and the CRC behind it; Modbus TCP
// (protocol/mbap.h) puts the MBAP header in front. Fixed storage: a PDU never allocates.
#pragma once

#include "protocol/codes.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

namespace protocol {

// The largest PDU: a 256-byte RTU frame less station and CRC.
inline constexpr std::size_t kMaxPduSize = 253;

class Pdu {
public:
    Pdu() = default;
    // The function code and data as they stand in a frame; nothing when `bytes` is empty or
    // longer than kMaxPduSize.
    static std::optional<Pdu> From(std::span<const std::uint8_t> bytes);
    // `function` and `data`; nothing when they do not fit.
    static std::optional<Pdu> Of(Function function, std::span<const std::uint8_t> data);

    // The function byte as it came: an exception reply's has kExceptionFlag set.
    std::uint8_t functionCode() const { return bytes_[0]; }
    // The function asked for or answered, without the exception flag.
    Function function() const { return static_cast<Function>(bytes_[0] & ~kExceptionFlag); }
    bool isException() const { return (bytes_[0] & kExceptionFlag) != 0; }
    // What follows the function code.
    std::span<const std::uint8_t> data() const { return bytes().subspan(1); }
    // The function code, then the data.
    std::span<const std::uint8_t> bytes() const { return {bytes_.data(), size_}; }
    std::size_t size() const { return size_; }
    // Of a request: the size of the normal reply's PDU (ReplyPduSize).
    std::size_t replySize() const;

    friend bool operator==(const Pdu& a, const Pdu& b) {
        return a.size_ == b.size_ &&
               std::equal(a.bytes_.begin(), a.bytes_.begin() + static_cast<std::ptrdiff_t>(a.size_),
                          b.bytes_.begin());
    }

private:
    std::array<std::uint8_t, kMaxPduSize> bytes_{};
    std::size_t size_ = 1; // a function code at least
};

// A PDU with the station it goes to or comes from: the RTU address, the MBAP unit id.
struct StationPdu {
    std::uint8_t station = 0;
    Pdu pdu;

    friend bool operator==(const StationPdu&, const StationPdu&) = default;
};

// The size of the normal reply PDU to a request PDU of function 01, 02, 03, 04, 05, 06, 0F,
// 10, 08 (its request back), 16 or 17 (a read's from its quantity); 0 for other functions
// (43/14's reply is as long as its objects), or a PDU too short to tell.
// An exception reply's PDU is 2 bytes whatever the request.
std::size_t ReplyPduSize(std::span<const std::uint8_t> requestPdu);
inline constexpr std::size_t kExceptionPduSize = 2;

// What a reply on a line that frames it (Modbus TCP: no CRC, each reply whole) is to its
// request: Exception for the request's function with the exception flag and one code byte,
// Correct for the request's function at the reply size the request implies (a device
// identification reply's objects give its size), Mismatch for
// anything else and for a reply from another station (any answers a request to station 0).
// Whether a correct reply's data answers the request is ReplyMatchesRequest's to say.
Status CheckFramedReply(const StationPdu& request, const StationPdu& reply);

} // namespace protocol
