#include "tcp.h"

#include "controller.h"
#include "frame.h"
#include "line.h"

#include <algorithm>
#include <arpa/inet.h>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <modbus.h>
#include <netinet/in.h>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <unistd.h>

namespace plcsim {

namespace {

constexpr std::size_t kUnitAt = 6;         // after the transaction, protocol and length fields
constexpr std::size_t kMaxLength = 254;    // unit id and the longest PDU, 253 bytes
constexpr std::uint8_t kThisServer = 0xFF; // the unit id that names the TCP server itself

// Waits for `fd` with the stop signals let through, as the line's waits do; false on a stop.
bool WaitOrStop(int fd) {
    sigset_t mask;
    sigprocmask(SIG_BLOCK, nullptr, &mask);
    sigdelset(&mask, SIGTERM);
    sigdelset(&mask, SIGINT);
    for (;;) {
        pollfd p{fd, POLLIN, 0};
        const int rc = g_stop ? -1 : ppoll(&p, 1, nullptr, &mask);
        if (g_stop)
            return false;
        if (rc > 0)
            return true;
    }
}

// Reads exactly `size` bytes into `into` (nullptr: reads and drops them); false when the
// connection ends or a stop comes first.
bool ReadExactly(int fd, std::uint8_t* into, std::size_t size) {
    std::uint8_t sink[512];
    while (size > 0) {
        if (!WaitOrStop(fd))
            return false;
        std::uint8_t* at = into != nullptr ? into : sink;
        const ssize_t n = ::recv(fd, at, into != nullptr ? size : std::min(size, sizeof sink), 0);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        size -= static_cast<std::size_t>(n);
        if (into != nullptr)
            into += n;
    }
    return true;
}

void Log(const Options& options, const char* tag, std::span<const std::uint8_t> bytes,
         const std::string& dropped = "") {
    if (!options.log)
        return;
    std::fprintf(stderr, "%s %s%s%s\n", tag, HexText(bytes).c_str(), dropped.empty() ? "" : " ; ",
                 dropped.empty() ? "" : (dropped + ", ignored").c_str());
    std::fflush(stderr);
}

// Reads the next request ADU, framed by its MBAP length alone, whatever its function.
// False when the connection ends; `problem` says why a whole ADU is no request to answer.
bool ReadRequest(int fd, std::vector<std::uint8_t>& adu, std::string& problem) {
    adu.assign(kUnitAt, 0);
    if (!ReadExactly(fd, adu.data(), kUnitAt))
        return false;
    const std::size_t length = Word(adu, 4); // unit id and PDU
    const std::uint32_t protocol = Word(adu, 2);
    problem = length < 2            ? "no function code"
              : length > kMaxLength ? "longer than any Modbus TCP request"
              : protocol != 0       ? "protocol id " + std::to_string(protocol) + ", not Modbus"
                                    : "";
    if (length > kMaxLength)
        return ReadExactly(fd, nullptr, length); // dropped, so that the next ADU is found
    adu.resize(kUnitAt + length);
    return ReadExactly(fd, adu.data() + kUnitAt, length);
}

// The request as the controller takes it: unit id and PDU with a CRC, as a line carries it.
// Unit id 0xFF is the server itself, that is the controller's own station.
std::vector<std::uint8_t> RtuFrame(const Controller& controller,
                                   std::span<const std::uint8_t> adu) {
    std::vector<std::uint8_t> frame(adu.begin() + kUnitAt, adu.end());
    if (frame[0] == kThisServer)
        frame[0] = static_cast<std::uint8_t>(controller.Address());
    std::size_t length = frame.size();
    frame.resize(length + 2);
    AppendCrc(frame.data(), length);
    return frame;
}

// The reply ADU to `adu`, or nothing when the device stays silent; the RTU reply without
// its CRC, under the request's transaction id and unit id.
std::vector<std::uint8_t> Answer(const Options& options, Controller& controller,
                                 std::span<const std::uint8_t> adu,
                                 std::span<const std::uint8_t> frame) {
    std::vector<std::uint8_t> reply = controller.Answer(frame);
    if (!reply.empty())
        reply[0] = adu[kUnitAt];
    for (const Fault& fault : options.faults)
        fault(reply);
    if (reply.size() < 4)
        return {};
    const std::size_t body = reply.size() - 2;              // unit id and PDU
    std::vector<std::uint8_t> out = {adu[0], adu[1], 0, 0}; // transaction id, protocol 0
    out.push_back(static_cast<std::uint8_t>(body >> 8));
    out.push_back(static_cast<std::uint8_t>(body & 0xFF));
    out.insert(out.end(), reply.begin(), reply.begin() + static_cast<std::ptrdiff_t>(body));
    return out;
}

// Serves the connection libmodbus accepted into `ctx` until it closes or a stop. A request
// that is not answered leaves the stream as it is: the next one is read by its own length.
void ServeConnection(const Options& options, Controller& controller, modbus_t* ctx) {
    const int fd = modbus_get_socket(ctx);
    std::vector<std::uint8_t> adu;
    std::string problem;
    while (ReadRequest(fd, adu, problem)) {
        std::vector<std::uint8_t> frame;
        if (problem.empty()) {
            frame = RtuFrame(controller, adu);
            problem = FrameProblem(frame); // as on the line: cut short or overlong
        }
        Log(options, "rx", adu, problem);
        if (!problem.empty())
            continue;
        const std::vector<std::uint8_t> reply = Answer(options, controller, adu, frame);
        if (reply.empty())
            continue;
        if (options.delayMs > 0)
            SleepMs(options.delayMs);
        if (g_stop)
            return;
        if (::send(fd, reply.data(), reply.size(), MSG_NOSIGNAL) < 0)
            return;
        Log(options, "tx", reply);
    }
}

int ListeningPort(int fd) {
    sockaddr_in at{};
    socklen_t size = sizeof at;
    return ::getsockname(fd, reinterpret_cast<sockaddr*>(&at), &size) == 0 ? ntohs(at.sin_port)
                                                                           : -1;
}

} // namespace

int ServeTcp(const Options& options, const std::string& program) {
    Controller controller(options);
    modbus_t* ctx = modbus_new_tcp(options.tcpHost.c_str(), options.tcpPort);
    int listener = ctx != nullptr ? modbus_tcp_listen(ctx, 1) : -1;
    if (!controller.Ready() || listener < 0) {
        std::fprintf(stderr, "%s: cannot listen on %s port %d: %s\n", program.c_str(),
                     options.tcpHost.c_str(), options.tcpPort, modbus_strerror(errno));
        if (ctx != nullptr)
            modbus_free(ctx);
        return 1;
    }
    std::printf("modbus-tcp:%s:%d\n", options.tcpHost.c_str(), ListeningPort(listener));
    std::fflush(stdout);
    while (WaitOrStop(listener)) {
        if (modbus_tcp_accept(ctx, &listener) < 0)
            continue;
        ServeConnection(options, controller, ctx);
        modbus_close(ctx);
    }
    modbus_close(ctx);
    ::close(listener);
    modbus_free(ctx);
    return 0;
}

} // namespace plcsim
