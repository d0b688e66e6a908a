// The function 0x04 builder and check against libmodbus on a pseudo-terminal: what libmodbus
// sends as a master is what the builder writes, and what libmodbus answers as a slave is what
// the check accepts.
#include "protocol/modbus_rtu.h"
#include "tests/support/pty_pair.h"

#include <array>
#include <gtest/gtest.h>
#include <modbus.h>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;
using ravelin_test::PtyPair;

struct ReadCase {
    const char* name;
    int slave;
    int start;
    int quantity;
};

const ReadCase kCases[] = {
    {"one register at address 0", 1, 0, 1},
    {"ten registers", 1, 0, 10},
    {"high address bytes", 7, 0x1234, 3},
    {"largest station address", 247, 0xFF00, 2},
    {"largest quantity, 255-byte reply", 1, 0, 125},
};

// A libmodbus RTU context on the pty's slave side, freed on scope exit.
class Context {
public:
    Context(const std::string& path, int slave)
        : ctx_(modbus_new_rtu(path.c_str(), 9600, 'N', 8, 1)) {
        if (ctx_ == nullptr || modbus_connect(ctx_) != 0)
            throw std::runtime_error("libmodbus cannot open " + path);
        modbus_set_slave(ctx_, slave);
        modbus_set_response_timeout(ctx_, 0, 50000);
    }
    ~Context() {
        modbus_close(ctx_);
        modbus_free(ctx_);
    }
    Context(const Context&) = delete;
    Context& operator=(const Context&) = delete;
    modbus_t* get() const { return ctx_; }

private:
    modbus_t* ctx_;
};

// What libmodbus puts on the line for a read of input registers (no one answers it).
Bytes LibmodbusRequest(const ReadCase& c) {
    PtyPair pty;
    Context master(pty.slavePath(), c.slave);
    std::vector<std::uint16_t> values(static_cast<std::size_t>(c.quantity));
    modbus_read_input_registers(master.get(), c.start, c.quantity, values.data());
    return pty.readMaster(8, 1000);
}

// libmodbus's answer as a slave to `request`, from a mapping of `registers` input registers
// whose register a holds 0x2000 + a; waits for `length` bytes at most a second.
Bytes LibmodbusReply(const Bytes& request, int slave, int registers, std::size_t length) {
    PtyPair pty;
    Context device(pty.slavePath(), slave);
    modbus_mapping_t* map = modbus_mapping_new(0, 0, 0, registers);
    for (int a = 0; a < registers; ++a)
        map->tab_input_registers[a] = static_cast<std::uint16_t>(0x2000 + a);
    pty.writeMaster(request);
    std::array<std::uint8_t, MODBUS_RTU_MAX_ADU_LENGTH> received{};
    modbus_set_indication_timeout(device.get(), 1, 0);
    const int got = modbus_receive(device.get(), received.data());
    if (got > 0)
        modbus_reply(device.get(), received.data(), got, map);
    modbus_mapping_free(map);
    return pty.readMaster(length, 1000);
}

TEST(InputRegisters, BuilderWritesWhatLibmodbusSends) {
    for (const ReadCase& c : kCases) {
        SCOPED_TRACE(c.name);
        std::array<std::uint8_t, 8> frame{};
        ExpectedReply info;
        BuildReadInputRegisters(static_cast<std::uint8_t>(c.slave), c.start,
                                static_cast<std::uint8_t>(c.quantity), frame, info);
        EXPECT_EQ(Bytes(frame.begin(), frame.end()), LibmodbusRequest(c));
        EXPECT_EQ(info, (ExpectedReply{static_cast<std::uint8_t>(2 * c.quantity + 5), 0x84, 8}));
    }
}

TEST(InputRegisters, CheckDecodesLibmodbusReplies) {
    for (const ReadCase& c : kCases) {
        SCOPED_TRACE(c.name);
        std::array<std::uint8_t, 8> frame{};
        ExpectedReply info;
        BuildReadInputRegisters(static_cast<std::uint8_t>(c.slave), c.start,
                                static_cast<std::uint8_t>(c.quantity), frame, info);
        const Bytes reply = LibmodbusReply(Bytes(frame.begin(), frame.end()), c.slave, 0x10000,
                                           info.expectedLength);
        ASSERT_EQ(reply.size(), info.expectedLength);
        EXPECT_TRUE(IsReplyComplete(reply, info));
        EXPECT_FALSE(IsReplyComplete(std::span(reply).first(reply.size() - 1), info));
        std::array<std::uint8_t, kDecodeResultSize> result{};
        CheckInputRegisterResponse(reply, result, info);
        ASSERT_EQ(result[0], STATUS_CORRECT);
        // Pairs last register first, as the register check stores them.
        for (int k = 0; k < c.quantity; ++k) {
            const unsigned expected = (0x2000u + static_cast<unsigned>(c.start + k)) & 0xFFFFu;
            const std::size_t at = 1 + 2 * static_cast<std::size_t>(c.quantity - 1 - k);
            EXPECT_EQ(result[at] * 256u + result[at + 1], expected) << "register " << k;
        }
    }
}

TEST(InputRegisters, LibmodbusExceptionIsCompleteAndAnException) {
    std::array<std::uint8_t, 8> frame{};
    ExpectedReply info;
    BuildReadInputRegisters(1, 0x0100, 4, frame, info);
    // Only 16 registers mapped: libmodbus answers exception 02, illegal data address.
    const Bytes reply = LibmodbusReply(Bytes(frame.begin(), frame.end()), 1, 16, 5);
    ASSERT_EQ(reply.size(), 5u);
    EXPECT_EQ(reply[1], 0x84);
    EXPECT_EQ(reply[2], 0x02);
    EXPECT_TRUE(IsReplyComplete(reply, info));
    std::array<std::uint8_t, kDecodeResultSize> result{};
    CheckInputRegisterResponse(reply, result, info);
    EXPECT_EQ(result[0], STATUS_EXCEPTION);
}

TEST(InputRegisters, ReplyToAnotherFunctionIsNoException) {
    std::array<std::uint8_t, 8> frame{};
    ExpectedReply info;
    BuildReadInputRegisters(1, 0x0100, 4, frame, info);
    // An exception of function 0x03 is not what a read of input registers waits for.
    const Bytes wrongFunction = {0x01, 0x83, 0x02, 0xC0, 0xF1};
    EXPECT_FALSE(IsReplyComplete(wrongFunction, info));
    std::array<std::uint8_t, kDecodeResultSize> result{};
    CheckInputRegisterResponse(wrongFunction, result, info);
    EXPECT_EQ(result[0], STATUS_CRC_ERROR);
}

} // namespace
