// A libmodbus slave on the master side of a pseudo-terminal, answering in a thread of the
// test until it is destroyed: a peer of its own for ravelin-cli.
#pragma once

#include "tests/support/pty_pair.h"

#include <atomic>
#include <cstdint>
#include <modbus.h>
#include <mutex>
#include <thread>

namespace cli_test {

class LibmodbusSlave {
public:
    // Station `slave`; 100 registers in each register table, register a = 0x3000 + a, input
    // register a = 0x4000 + a; 2000 bits (a whole read) in each bit table, coil a ON when
    // a % 4 == 0, input a ON when a % 5 == 0.
    explicit LibmodbusSlave(int slave);
    ~LibmodbusSlave(); // stops and joins the thread
    LibmodbusSlave(const LibmodbusSlave&) = delete;
    LibmodbusSlave& operator=(const LibmodbusSlave&) = delete;

    const std::string& devicePath() const { return pty_.slavePath(); }
    std::uint16_t holding(int address);
    bool coil(int address);

private:
    void serve();

    ravelin_test::PtyPair pty_;
    modbus_t* ctx_ = nullptr;
    modbus_mapping_t* map_ = nullptr;
    std::mutex mapLock_;
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

} // namespace cli_test
