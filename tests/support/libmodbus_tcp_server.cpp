/*
 * Serves Modbus TCP with libmodbus to one client at a time. The constructor fills the tables and
 * has the port known before it starts the thread, so port() needs no lock. The thread alternates
 * between waiting for a client and answering the connected one, with short polls in both states so
 * that it notices the stop flag. Requests are counted in an atomic, while the tables are shared
 * under a mutex.
 */
#include "tests/support/libmodbus_tcp_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <stdexcept>
#include <sys/socket.h>
#include <unistd.h>

namespace ravelin_test {

namespace {

constexpr int kTableSize = 100;
constexpr int kPollMs = 20; // how soon the thread sees the stop flag

// A closed or failed connection also makes poll return above zero, so the receive that follows
// gets to see the end of the client.
bool Readable(int fd) {
    pollfd p{fd, POLLIN, 0};
    return ::poll(&p, 1, kPollMs) > 0;
}

} // namespace

LibmodbusTcpServer::LibmodbusTcpServer(bool silent) : silent_(silent) {
    // Port 0: the system picks a free one, read back from the listening socket.
    ctx_ = modbus_new_tcp("127.0.0.1", 0);
    map_ = modbus_mapping_new(kTableSize, kTableSize, kTableSize, kTableSize);
    if (ctx_ == nullptr || map_ == nullptr)
        throw std::runtime_error("libmodbus: cannot make a TCP context");
    for (int a = 0; a < kTableSize; ++a) {
        map_->tab_registers[a] = static_cast<std::uint16_t>(0x3000 + a);
        map_->tab_input_registers[a] = static_cast<std::uint16_t>(0x4000 + a);
        map_->tab_bits[a] = a % 4 == 0;
        map_->tab_input_bits[a] = a % 5 == 0;
    }
    listener_ = modbus_tcp_listen(ctx_, 1);
    sockaddr_in at{};
    socklen_t size = sizeof at;
    // The context was given port 0, so only the socket itself can tell which port was bound; it
    // comes in network byte order.
    if (listener_ < 0 || ::getsockname(listener_, reinterpret_cast<sockaddr*>(&at), &size) != 0)
        throw std::runtime_error("libmodbus: cannot listen on 127.0.0.1");
    port_ = ntohs(at.sin_port);
    thread_ = std::thread([this] { serve(); });
}

LibmodbusTcpServer::~LibmodbusTcpServer() {
    stop_ = true;
    // The join comes first because the thread uses the context, the listener and the map.
    if (thread_.joinable())
        thread_.join();
    if (ctx_ != nullptr) {
        modbus_close(ctx_);
        modbus_free(ctx_);
    }
    // modbus_close ends the client connection only; the listening socket is closed on its own.
    if (listener_ >= 0)
        ::close(listener_);
    if (map_ != nullptr)
        modbus_mapping_free(map_);
}

std::uint16_t LibmodbusTcpServer::holding(int address) {
    std::lock_guard<std::mutex> hold(mapLock_);
    return map_->tab_registers[address];
}

void LibmodbusTcpServer::serve() {
    std::uint8_t query[MODBUS_TCP_MAX_ADU_LENGTH];
    bool connected = false;
    while (!stop_) {
        if (!connected) {
            // Accepting stores the client's socket in the context, where the receive and the reply
            // find it.
            connected = Readable(listener_) && modbus_tcp_accept(ctx_, &listener_) >= 0;
            continue;
        }
        if (!Readable(modbus_get_socket(ctx_)))
            continue;
        const int n = modbus_receive(ctx_, query);
        if (n < 0) { // the client went away: take the next
            modbus_close(ctx_);
            connected = false;
            continue;
        }
        if (n == 0)
            continue;
        // Counted before the reply goes out, so a client that has its answer finds its request in
        // requests(); a silent server counts too.
        ++requests_;
        if (silent_)
            continue;
        std::lock_guard<std::mutex> hold(mapLock_);
        modbus_reply(ctx_, query, n, map_);
    }
}

} // namespace ravelin_test
