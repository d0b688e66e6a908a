// Shared pieces of the plcsim tests: the receive store as the console fills it, and the
// documented register map of plcsim (its README), which is what the replies must carry.
#pragma once

#include "protocol/modbus_rtu.h"
#include "tests/support/plcsim_process.h"

#include <array>
#include <cstdint>
#include <cstdio>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace plcsim_test {

// The documented pattern.
inline std::uint16_t HoldingValue(std::uint32_t a) {
    return static_cast<std::uint16_t>(0x1000 + a);
}
inline bool CoilOn(std::uint32_t a) {
    return a % 2 == 0;
}
inline bool InputOn(std::uint32_t a) {
    return a % 3 == 0;
}

// A receive store pre-filled with 0xCC, large enough for any reply of a uint8 quantity.
struct Store {
    std::array<std::uint8_t, 256> bytes{};
    explicit Store(const Bytes& reply) {
        bytes.fill(0xCC);
        std::copy(reply.begin(), reply.begin() + std::min(reply.size(), bytes.size()),
                  bytes.begin());
    }
};

struct Checked {
    std::array<std::uint8_t, kDecodeResultSize> result{};
    std::uint8_t status() const { return result[0]; }
};

// The read check with `bitIndex` (ignored for registers).
inline Checked CheckRead(std::uint8_t type, const Bytes& reply, ExpectedReply info,
                         std::uint8_t bitIndex = 0) {
    Store store(reply);
    Checked c;
    std::array<std::uint8_t, kMaxRequestLength> unused{};
    ModbusRtuProcess(MODE_CHECK_READ, 1, type, 0, bitIndex, 0, unused, store.bytes, info, c.result);
    return c;
}

// The write echo check.
inline Checked CheckWrite(const Bytes& reply, ExpectedReply info) {
    Store store(reply);
    Checked c;
    std::array<std::uint8_t, kMaxRequestLength> unused{};
    ModbusRtuProcess(MODE_CHECK_WRITE, 1, WRITE_REGISTER, 0, 0, 0, unused, store.bytes, info,
                     c.result);
    return c;
}

// A request as the protocol core built it.
struct Request {
    std::array<std::uint8_t, kMaxRequestLength> frame{};
    ExpectedReply info;
    Bytes bytes() const { return Bytes(frame.begin(), frame.begin() + info.requestLength); }
};

inline Request ReadRequest(std::uint8_t slave, std::uint8_t type, std::int32_t start,
                           std::uint8_t quantity) {
    Request r;
    switch (type) {
    case READ_INPUTS:
        BuildReadInputs(slave, start, quantity, r.frame, r.info);
        break;
    case READ_COILS:
        BuildReadCoils(slave, start, quantity, r.frame, r.info);
        break;
    default:
        BuildReadRegisters(slave, start, quantity, r.frame, r.info);
        break;
    }
    return r;
}

inline Request WriteRegisterRequest(std::uint8_t slave, std::int32_t address, std::int32_t value) {
    Request r;
    BuildWriteRegister(slave, address, value, r.frame, r.info);
    return r;
}

// Register k of a correct register check: the pairs are stored last register first.
inline std::uint16_t RegisterAt(const Checked& c, std::size_t k, std::size_t quantity) {
    const std::size_t j = quantity - k;
    return static_cast<std::uint16_t>((c.result[2 * j - 1] << 8) | c.result[2 * j]);
}

// What `command` writes to stdout (run through the shell).
inline std::string CommandOutput(const std::string& command) {
    std::string out;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char chunk[512];
        std::size_t n = 0;
        while ((n = std::fread(chunk, 1, sizeof chunk, pipe)) > 0)
            out.append(chunk, n);
        pclose(pipe);
    }
    return out;
}

// Starts plcsim with `args` and asserts it is up.
class PlcsimTest : public ::testing::Test {
protected:
    void Start(const std::vector<std::string>& args, bool captureStderr = false) {
        sim_ = std::make_unique<PlcsimProcess>(args, captureStderr);
        ASSERT_TRUE(sim_->Started()) << sim_->Error();
    }

    // Sends a built request and waits for its normal reply length.
    Bytes Send(const Request& r, int extraWaitMs = 0) {
        return sim_->Exchange(r.bytes(), r.info.expectedLength, extraWaitMs);
    }

    std::unique_ptr<PlcsimProcess> sim_;
};

} // namespace plcsim_test
