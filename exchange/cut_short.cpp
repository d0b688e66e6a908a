#include "exchange/cut_short.h"

#include <algorithm>

namespace exchange {

Outcome CutShort(const Request& request, std::span<const std::uint8_t> received,
                 protocol::Status status) {
    return CutShort(request, BuildFrame(request), received, status);
}

Outcome CutShort(const Request& request, const Frame& frame, std::span<const std::uint8_t> received,
                 protocol::Status status) {
    const std::span<const std::uint8_t> kept =
        received.first(std::min(received.size(), kStoreSize));
    Outcome o;
    o.status = status;
    o.slave = frame.info.requestLength > 0 ? frame.bytes[0] : request.station;
    o.request.assign(frame.sent().begin(), frame.sent().end());
    o.response.assign(kept.begin(), kept.end());
    return o;
}

} // namespace exchange
