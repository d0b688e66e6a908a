/*
 * Carries RTU request frames to a Modbus TCP server and hands back the matching replies. write
 * rewraps a frame as an MBAP ADU under a new transaction id and remembers that id as the one in
 * flight. Received bytes gather in stream_, where frameReplies cuts them into ADUs and moves the
 * awaited one to ready_, from which take serves the caller. The connection, its loss and its
 * errors are left to the TcpLink inside.
 */
#include "link/tcp/modbus_tcp_link.h"

#include "protocol/mbap.h"
#include "protocol/rtu_frame.h"

#include <algorithm>
#include <array>

namespace {

// An IPv6 host gets back the brackets that ParseEndpoint removed: host "::1" with port "502" gives
// "modbus-tcp:[::1]:502", which parses to the same endpoint again.
std::string DeviceName(const TcpEndpoint& e) {
    const bool v6 = e.host.find(':') != std::string::npos;
    return std::string(kModbusTcpPrefix) + (v6 ? "[" + e.host + "]" : e.host) + ":" + e.port;
}

} // namespace

ModbusTcpLink::ModbusTcpLink(std::string name, TcpEndpoint endpoint,
                             std::chrono::milliseconds connectTimeout)
    : tcp_(DeviceName(endpoint), endpoint, connectTimeout, std::move(name)) {}

void ModbusTcpLink::open(const LineSettings& settings) {
    tcp_.open(settings);
    pending_ = false;
    stream_.clear();
    ready_.clear();
}

void ModbusTcpLink::write(std::span<const std::uint8_t> bytes, Clock::time_point deadline) {
    std::array<std::uint8_t, kMaxMbapAduSize> adu{};
    // Wraps from 65535 to 0. A number is used up even when the frame is then refused.
    const std::uint16_t id = ++transaction_;
    const std::optional<protocol::StationPdu> request = protocol::UnwrapRtu(bytes);
    const std::size_t size = request ? WrapMbap(*request, id, adu) : 0;
    if (size == 0)
        throw SerialError(name() + ": " + std::to_string(bytes.size()) +
                          " bytes are no Modbus request; nothing was sent");
    tcp_.write(std::span(adu).first(size), deadline);
    // One request is in flight at a time: a newer id replaces the older one, so a late reply to
    // the earlier request no longer matches and is dropped.
    pending_ = true;
    pendingId_ = id;
}

// A reply to anything but the request in flight (a late one, a wrong transaction id) is not
// this request's. One to it is handed over whole, whatever its size: a reply of another
// length is the judge's to call a mismatch, and no byte of it is lost.
bool ModbusTcpLink::answersPending(std::span<const std::uint8_t> adu) const {
    return pending_ && ReadMbapHeader(adu).transaction == pendingId_;
}

void ModbusTcpLink::frameReplies() {
    for (;;) {
        const MbapFrame frame = FrameMbap(stream_);
        if (frame == MbapFrame::Incomplete)
            return;
        if (frame == MbapFrame::Broken) {
            stream_.clear(); // nothing after it can be framed
            return;
        }
        const std::size_t size = MbapAduSize(stream_);
        const std::span<const std::uint8_t> adu(stream_.data(), size);
        // The unit id is the header's last byte, hence the copy from one byte before its end: of a
        // 12-byte ADU with the 7-byte header, the 6 bytes from offset 6 on. Clearing pending_
        // makes a second reply with the same id fall through.
        if (answersPending(adu)) { // the unit id and the PDU, as they came
            ready_.insert(ready_.end(), adu.begin() + kMbapHeaderSize - 1, adu.end());
            pending_ = false;
        }
        // `adu` points into stream_, so the erase must come after the copy. Unwanted ADUs are
        // removed here too.
        stream_.erase(stream_.begin(), stream_.begin() + static_cast<std::ptrdiff_t>(size));
    }
}

void ModbusTcpLink::pump() {
    tcp_.take(stream_, 4096);
    frameReplies();
}

std::size_t ModbusTcpLink::take(std::vector<std::uint8_t>& into, std::size_t max) {
    // A reply already framed is served without touching the connection, so it can still be taken
    // after a loss. What exceeds `max` stays for the next call.
    if (ready_.empty())
        pump();
    const std::size_t n = std::min(max, ready_.size());
    into.insert(into.end(), ready_.begin(), ready_.begin() + static_cast<std::ptrdiff_t>(n));
    ready_.erase(ready_.begin(), ready_.begin() + static_cast<std::ptrdiff_t>(n));
    return n;
}

bool ModbusTcpLink::waitReadable(Clock::time_point deadline) {
    // Readable bytes may be only part of an ADU, or a reply nobody awaits, so the wait repeats
    // until ready_ holds something. The deadline is a point in time, so repeating does not extend
    // it.
    while (ready_.empty()) {
        if (!tcp_.waitReadable(deadline))
            return false;
        if (!tcp_.lost().empty())
            return true; // the next take says so
        pump();
    }
    return true;
}

void ModbusTcpLink::discardInput() {
    tcp_.discardInput();
    stream_.clear();
    ready_.clear();
}

std::unique_ptr<Link> MakeModbusTcpLink(const std::string& device, const std::string& name) {
    if (!device.starts_with(kModbusTcpPrefix))
        return nullptr;
    const auto endpoint = ParseEndpoint(std::string_view(device).substr(kModbusTcpPrefix.size()),
                                        std::to_string(kModbusTcpPort));
    if (!endpoint) {
        const std::string where =
            name.empty() || name == device ? device : name + " (" + device + ")";
        throw SerialError(where + ": not the address of a Modbus TCP server (modbus-tcp:HOST or "
                                  "modbus-tcp:HOST:PORT, e.g. modbus-tcp:192.168.1.20:502)");
    }
    return std::make_unique<ModbusTcpLink>(name.empty() ? device : name, *endpoint);
}
