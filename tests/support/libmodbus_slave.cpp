/*
 * Answers Modbus RTU requests from tables filled with known values, on a thread that the
 * constructor starts and the destructor joins. That thread and the test's own reads share the
 * tables under mapLock_.
 */
#include "tests/support/libmodbus_slave.h"

#include <stdexcept>

namespace cli_test {

namespace {
constexpr int kRegisters = 100;
constexpr int kBits = 2000;
} // namespace

LibmodbusSlave::LibmodbusSlave(int slave) {
    // The device name is never opened: the context reads and writes the pty master.
    ctx_ = modbus_new_rtu("libmodbus-peer", 9600, 'N', 8, 1);
    map_ = modbus_mapping_new(kBits, kBits, kRegisters, kRegisters);
    if (ctx_ == nullptr || map_ == nullptr)
        throw std::runtime_error("libmodbus: no context");
    modbus_set_socket(ctx_, pty_.masterFd());
    modbus_set_slave(ctx_, slave);
    // 50 ms without a request ends modbus_receive, which bounds how long an idle serve() takes to
    // notice stop_.
    modbus_set_indication_timeout(ctx_, 0, 50000);
    for (int a = 0; a < kRegisters; ++a) {
        map_->tab_registers[a] = static_cast<std::uint16_t>(0x3000 + a);
        map_->tab_input_registers[a] = static_cast<std::uint16_t>(0x4000 + a);
    }
    for (int a = 0; a < kBits; ++a) {
        map_->tab_bits[a] = a % 4 == 0 ? 1 : 0;
        map_->tab_input_bits[a] = a % 5 == 0 ? 1 : 0;
    }
    // Started last, since serve() uses ctx_ and the filled map_ at once.
    thread_ = std::thread([this] { serve(); });
}

LibmodbusSlave::~LibmodbusSlave() {
    stop_ = true;
    // Joined before the frees below, as serve() may still be using both.
    thread_.join();
    modbus_mapping_free(map_);
    modbus_free(ctx_); // the pty closes its own descriptors
}

void LibmodbusSlave::serve() {
    std::uint8_t request[MODBUS_RTU_MAX_ADU_LENGTH];
    while (!stop_) {
        const int length = modbus_receive(ctx_, request);
        if (length <= 0)
            continue; // the indication timeout: look at stop_ again
        // Locked only after the wait, so holding() and coil() need not wait for a request;
        // modbus_reply changes the tables on a write.
        std::lock_guard<std::mutex> lock(mapLock_);
        modbus_reply(ctx_, request, length, map_);
    }
}

std::uint16_t LibmodbusSlave::holding(int address) {
    std::lock_guard<std::mutex> lock(mapLock_);
    return map_->tab_registers[address];
}

bool LibmodbusSlave::coil(int address) {
    std::lock_guard<std::mutex> lock(mapLock_);
    return map_->tab_bits[address] != 0;
}

} // namespace cli_test
