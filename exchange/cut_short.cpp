#include "exchange/cut_short.h"

#include "exchange/status.h"
#include "hex/hex_text.h"

#include <algorithm>

namespace exchange {

Outcome CutShort(const Request& request, std::span<const std::uint8_t> received,
                 std::uint8_t status) {
    return CutShort(request, BuildFrame(request), received, status);
}

Outcome CutShort(const Request& request, const Frame& frame, std::span<const std::uint8_t> received,
                 std::uint8_t status) {
    const std::span<const std::uint8_t> kept =
        received.first(std::min(received.size(), kStoreSize));
    Outcome o;
    o.status = status;
    o.verdict = Verdict(status);
    o.responseHex = FormatHexBytes(kept);
    o.record.slave = frame.info.requestLength > 0 ? frame.bytes[0] : request.station;
    o.record.request.assign(frame.sent().begin(), frame.sent().end());
    o.record.response.assign(kept.begin(), kept.end());
    o.record.verdict = o.verdict;
    o.record.status = status;
    return o;
}

} // namespace exchange
