#include "tcp.h"

#include "controller.h"
#include "frame.h"
#include "line.h"

#include <arpa/inet.h>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <modbus.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace plcsim {

namespace {

constexpr std::size_t kHeader = 7; // MBAP: transaction, protocol, length, unit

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

void Log(const Options& options, const char* tag, std::span<const std::uint8_t> bytes) {
    if (!options.log)
        return;
    std::fprintf(stderr, "%s %s\n", tag, HexText(bytes).c_str());
    std::fflush(stderr);
}

// The reply ADU to `query` (a whole request ADU), or nothing when the device stays silent.
// The controller answers RTU frames: unit id and PDU with a CRC, which TCP does not carry.
std::vector<std::uint8_t> Answer(const Options& options, Controller& controller,
                                 std::span<const std::uint8_t> query) {
    std::vector<std::uint8_t> frame(query.begin() + kHeader - 1, query.end());
    std::size_t length = frame.size();
    frame.resize(length + 2);
    AppendCrc(frame.data(), length);
    if (!FrameProblem(frame).empty())
        return {}; // as on the line: a request cut short or overlong is not answered
    std::vector<std::uint8_t> reply = controller.Answer(frame);
    for (const Fault& fault : options.faults)
        fault(reply);
    if (reply.size() < 4)
        return {};
    const std::size_t body = reply.size() - 2; // unit id and PDU
    std::vector<std::uint8_t> adu = {query[0], query[1], 0, 0,
                                     static_cast<std::uint8_t>(body >> 8),
                                     static_cast<std::uint8_t>(body & 0xFF)};
    adu.insert(adu.end(), reply.begin(), reply.begin() + static_cast<std::ptrdiff_t>(body));
    return adu;
}

// Serves the connection libmodbus accepted into `ctx` until it closes or a stop.
void ServeConnection(const Options& options, Controller& controller, modbus_t* ctx) {
    std::uint8_t query[MODBUS_TCP_MAX_ADU_LENGTH];
    while (WaitOrStop(modbus_get_socket(ctx))) {
        const int n = modbus_receive(ctx, query);
        if (n < 0)
            return; // closed or broken: wait for the next client
        if (n <= static_cast<int>(kHeader))
            continue;
        const std::span<const std::uint8_t> adu(query, static_cast<std::size_t>(n));
        Log(options, "rx", adu);
        const std::vector<std::uint8_t> reply = Answer(options, controller, adu);
        if (reply.empty())
            continue;
        if (options.delayMs > 0)
            SleepMs(options.delayMs);
        if (g_stop)
            return;
        if (::send(modbus_get_socket(ctx), reply.data(), reply.size(), MSG_NOSIGNAL) < 0)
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
