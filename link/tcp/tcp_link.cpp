/*
 * Runs a byte stream to a serial device server over one TCP socket and parses the addresses that
 * lead there. open connects, write and take move bytes, and each of them first passes
 * requireUsable, which throws when the link is closed or its connection lost. A loss is recorded
 * once in lost_ and lasts until open or close clears it. Failures reach the caller as SerialError,
 * with the link's name in front.
 */
#include "link/tcp/tcp_link.h"

#include "link/tcp/tcp_socket.h"

#include <algorithm>
#include <array>
#include <cctype>

namespace {

// The digit check comes before std::stol, which would also take signs and leading blanks, and five
// digits at most keep the number within a long. "0" and "70000" pass the first test and fail the
// range.
bool IsPort(std::string_view text) {
    if (text.empty() || text.size() > 5 ||
        !std::all_of(text.begin(), text.end(),
                     [](char c) { return std::isdigit(static_cast<unsigned char>(c)); }))
        return false;
    const long port = std::stol(std::string(text));
    return port >= 1 && port <= 65535;
}

} // namespace

// "[::1]:4001" gives host "::1" and port "4001"; "[::1]" alone keeps the default port. With an
// empty default, a text that names no port fails in IsPort, as "plc:" does with any default.
std::optional<TcpEndpoint> ParseEndpoint(std::string_view text, std::string_view defaultPort) {
    std::string_view host = text;
    std::string_view port = defaultPort;
    if (text.starts_with('[')) {
        const auto close = text.find(']');
        if (close == std::string_view::npos)
            return std::nullopt;
        host = text.substr(1, close - 1);
        const std::string_view rest = text.substr(close + 1);
        if (!rest.empty() && !rest.starts_with(':'))
            return std::nullopt;
        if (!rest.empty())
            port = rest.substr(1);
    } else if (const auto colon = text.rfind(':'); colon != std::string_view::npos) {
        // Splitting at the last colon leaves another one in the host of a bare IPv6 address:
        // "fe80::1" gives "fe80:" and is refused.
        host = text.substr(0, colon);
        port = text.substr(colon + 1);
        if (host.find(':') != std::string_view::npos) // an IPv6 address needs its brackets
            return std::nullopt;
    }
    if (host.empty() || !IsPort(port))
        return std::nullopt;
    return TcpEndpoint{std::string(host), std::string(port)};
}

// Members are initialized in the order of their declaration, device_ before name_, so name_ can
// fall back on device_ although the parameter has been moved from.
TcpLink::TcpLink(std::string device, TcpEndpoint endpoint, std::chrono::milliseconds connectTimeout,
                 std::string name)
    : device_(std::move(device)), name_(name.empty() ? device_ : std::move(name)),
      endpoint_(std::move(endpoint)), connectTimeout_(connectTimeout) {}

TcpLink::~TcpLink() {
    close();
}

// "tcp:host:4001", or "COM1 (tcp:host:4001)" when a COM name led here.
std::string TcpLink::where() const {
    return name_ == device_ ? device_ : name_ + " (" + device_ + ")";
}

void TcpLink::fail(const std::string& what) const {
    throw SerialError(where() + ": " + what);
}

std::string TcpLink::notice() const {
    return isOpen() ? where() + ": the line settings are the server's own; none are applied here"
                    : std::string();
}

void TcpLink::requireUsable() const {
    if (socket_ == tcp::kNoSocket)
        fail("the line is not open");
    if (!lost_.empty())
        fail("the connection is lost (" + lost_ + ")");
}

// The first reason stays, as later errors tend to be its consequences. An empty reason changes
// nothing, so lost() can pass on the result of its probe as it is.
void TcpLink::noteLoss(const std::string& reason) {
    if (lost_.empty())
        lost_ = reason;
}

void TcpLink::open(const LineSettings&) {
    // Drops any earlier connection first, so a failed connect leaves the link closed rather than
    // on the old socket.
    close();
    const tcp::Connected c = tcp::Connect(endpoint_.host, endpoint_.port, connectTimeout_);
    if (c.socket == tcp::kNoSocket)
        fail("cannot connect to " + endpoint_.host + " port " + endpoint_.port + ": " + c.problem);
    socket_ = c.socket;
    lost_.clear();
}

void TcpLink::close() {
    tcp::Close(socket_);
    socket_ = tcp::kNoSocket;
    lost_.clear();
}

bool TcpLink::isOpen() const {
    return socket_ != tcp::kNoSocket;
}

// The server's serial port has the settings its own configuration gives it.
void TcpLink::apply(const LineSettings&) {
    // Only a check: it throws on a closed or lost line and changes no setting.
    requireUsable();
}

void TcpLink::write(std::span<const std::uint8_t> bytes, Clock::time_point deadline) {
    requireUsable();
    const std::string problem = tcp::Send(socket_, bytes, deadline);
    if (problem.empty())
        return;
    // The exact text tells a timeout from a loss, so it must match what tcp::Send returns. A
    // timeout throws too, but leaves the line usable.
    if (problem != "timed out")
        noteLoss(problem);
    fail("could not send " + std::to_string(bytes.size()) + " bytes: " + problem);
}

std::size_t TcpLink::take(std::vector<std::uint8_t>& into, std::size_t max) {
    requireUsable();
    std::array<std::uint8_t, 4096> chunk{};
    std::size_t taken = 0;
    while (taken < max) {
        // A `max` of 10000 is asked for as 4096, 4096 and 1808 bytes. A count below `want` ends
        // the loop, so the call does not wait for more.
        const std::size_t want = std::min(chunk.size(), max - taken);
        const tcp::Received r = tcp::ReceiveNow(socket_, chunk.data(), want);
        into.insert(into.end(), chunk.begin(), chunk.begin() + static_cast<std::ptrdiff_t>(r.count));
        taken += r.count;
        // What came before the close is still the device's: the loss shows on the next call.
        if (r.closed)
            noteLoss("the server closed the connection");
        else if (!r.problem.empty())
            noteLoss(r.problem);
        if (r.count < want || !lost_.empty())
            break;
    }
    // With nothing to hand over, the loss just noted is thrown now, so 0 means a quiet line and
    // not a lost one.
    if (taken == 0 && !lost_.empty())
        requireUsable();
    return taken;
}

bool TcpLink::waitReadable(Clock::time_point deadline) {
    requireUsable();
    return tcp::WaitReadable(socket_, deadline);
}

void TcpLink::discardInput() {
    std::vector<std::uint8_t> stale;
    // A full 4096 bytes may mean that more is waiting; a shorter take ends the loop. On a lost
    // line take throws, and so does this.
    while (take(stale, 4096) == 4096)
        stale.clear();
}

platform::Handle TcpLink::watchHandle() const {
    return socket_;
}

std::string TcpLink::lost() {
    // Asks the socket only while the link is open and no loss is known; a closed link reports an
    // empty string.
    if (socket_ != tcp::kNoSocket && lost_.empty())
        noteLoss(tcp::Gone(socket_));
    return lost_;
}

std::unique_ptr<Link> MakeTcpLink(const std::string& device, const std::string& name) {
    if (!device.starts_with(kTcpPrefix))
        return nullptr;
    // No default port is passed, so "tcp:plc" is refused while "tcp:plc:4001" is accepted.
    const auto endpoint = ParseEndpoint(std::string_view(device).substr(kTcpPrefix.size()));
    if (!endpoint) {
        const std::string where = name.empty() || name == device ? device : name + " (" + device + ")";
        throw SerialError(where + ": not the address of a serial device server "
                                  "(tcp:HOST:PORT, e.g. tcp:192.168.1.20:4001)");
    }
    return std::make_unique<TcpLink>(device, *endpoint, TcpLink::kConnectTimeout, name);
}
