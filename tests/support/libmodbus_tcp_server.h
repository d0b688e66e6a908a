// A libmodbus Modbus TCP server on 127.0.0.1 at a free port, answering in a thread of the
// test until it is destroyed: an independent peer for the Modbus TCP link and ravelin-cli.
#pragma once

#include <atomic>
#include <cstdint>
#include <modbus.h>
#include <mutex>
#include <thread>

namespace ravelin_test {

class LibmodbusTcpServer {
public:
    // 100 entries in each table: register a = 0x3000 + a, input register a = 0x4000 + a,
    // coil a ON when a % 4 == 0, input a ON when a % 5 == 0. A silent server takes every
    // request and answers none.
    explicit LibmodbusTcpServer(bool silent = false);
    ~LibmodbusTcpServer(); // stops and joins the thread, closes every socket
    LibmodbusTcpServer(const LibmodbusTcpServer&) = delete;
    LibmodbusTcpServer& operator=(const LibmodbusTcpServer&) = delete;

    int port() const { return port_; }
    std::uint16_t holding(int address);
    int requests() const { return requests_; }

private:
    void serve();

    modbus_t* ctx_ = nullptr;
    modbus_mapping_t* map_ = nullptr;
    int listener_ = -1;
    int port_ = 0;
    bool silent_;
    std::mutex mapLock_;
    std::atomic<bool> stop_{false};
    std::atomic<int> requests_{0};
    std::thread thread_;
};

} // namespace ravelin_test
