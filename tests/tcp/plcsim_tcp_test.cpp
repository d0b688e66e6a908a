// plcsim --tcp against libmodbus's own Modbus TCP client: the same controller as on a line.
#include "link/tcp/modbus_tcp_link.h"
#include "tests/support/plcsim_process.h"

#include <cerrno>
#include <gtest/gtest.h>
#include <modbus.h>
#include <regex>

namespace {

using namespace std::chrono_literals;

// plcsim --tcp 0 with `extra` options; its first line names the port.
class PlcsimTcp {
public:
    // Takes the options by value, so Args can put "--tcp 0" in front of them without touching the
    // caller's list. Port 0 lets the system choose a free port, so tests running side by side do
    // not collide.
    explicit PlcsimTcp(std::vector<std::string> extra = {})
        : process_(Args(std::move(extra)), false, false) {}

    bool started() const { return process_.Started(); }
    const std::string& firstLine() const { return process_.FirstLine(); }
    int port() const {
        std::smatch m;
        const std::string& line = process_.devicePath();
        // The whole text has to match, so a failed start or any other text gives -1. The tests
        // assert a port above 0 before they connect, and print the first line when that fails.
        return std::regex_match(line, m, std::regex("modbus-tcp:127\\.0\\.0\\.1:([0-9]+)"))
                   ? std::stoi(m[1])
                   : -1;
    }

private:
    static std::vector<std::string> Args(std::vector<std::string> extra) {
        extra.insert(extra.begin(), {"--tcp", "0"});
        return extra;
    }
    plcsim_test::PlcsimProcess process_;
};

// A libmodbus client for one test: connected on construction, freed on destruction.
class Client {
public:
    // The slave number becomes the unit id of each request. The response timeout is 0 s plus
    // 300000 us, so a test that expects no reply costs about 300 ms a request.
    Client(int port, int slave) : ctx_(modbus_new_tcp("127.0.0.1", port)) {
        modbus_set_slave(ctx_, slave);
        modbus_set_response_timeout(ctx_, 0, 300000);
        connected_ = modbus_connect(ctx_) == 0;
    }
    ~Client() {
        modbus_close(ctx_);
        modbus_free(ctx_);
    }
    // The context is a raw pointer freed in the destructor; a copy would free it twice.
    Client(const Client&) = delete;
    Client& operator=(const Client&) = delete;
    bool connected() const { return connected_; }
    modbus_t* get() { return ctx_; }

private:
    modbus_t* ctx_;
    bool connected_ = false;
};

TEST(PlcsimTcp, FirstLineIsThePortNameForTheCli) {
    PlcsimTcp plcsim;
    ASSERT_TRUE(plcsim.started());
    EXPECT_GT(plcsim.port(), 0) << plcsim.firstLine();
}

TEST(PlcsimTcp, ServesReadsAndWritesToLibmodbus) {
    PlcsimTcp plcsim;
    ASSERT_GT(plcsim.port(), 0) << plcsim.firstLine();
    Client client(plcsim.port(), 1);
    ASSERT_TRUE(client.connected());
    std::uint16_t regs[10] = {};
    // Registers start out as 0x1000 plus their address, so 0x10 to 0x19 read as 0x1010 to 0x1019.
    ASSERT_EQ(modbus_read_registers(client.get(), 0x10, 10, regs), 10) << modbus_strerror(errno);
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(regs[i], 0x1010 + i) << "register " << i;
    // libmodbus returns the number of registers written, here 1. The read that follows shows that
    // the value was stored.
    ASSERT_EQ(modbus_write_register(client.get(), 0x20, 0xBEEF), 1) << modbus_strerror(errno);
    ASSERT_EQ(modbus_read_registers(client.get(), 0x20, 1, regs), 1);
    EXPECT_EQ(regs[0], 0xBEEF);
    std::uint8_t bits[8] = {};
    // libmodbus unpacks the coils to one byte each, hence eight bytes for eight coils.
    ASSERT_EQ(modbus_read_bits(client.get(), 0, 8, bits), 8);
    EXPECT_EQ(bits[0], 1);
    EXPECT_EQ(bits[1], 0);
}

TEST(PlcsimTcp, ExceptionRuleAnswersWithTheException) {
    // The read below starts at register 5 and must fail with exception code 3, illegal data value,
    // which libmodbus reports as EMBXILVAL.
    PlcsimTcp plcsim({"--exception", "5:3"});
    ASSERT_GT(plcsim.port(), 0) << plcsim.firstLine();
    Client client(plcsim.port(), 1);
    ASSERT_TRUE(client.connected());
    std::uint16_t reg = 0;
    EXPECT_EQ(modbus_read_registers(client.get(), 5, 1, &reg), -1);
    EXPECT_EQ(errno, EMBXILVAL) << modbus_strerror(errno);
}

TEST(PlcsimTcp, AnotherUnitAndSilentAreNoReply) {
    // Both rows must end in the same way, by timeout: a request for unit 2, where the other tests
    // reach plcsim as unit 1, and a plcsim told to be silent. An exception reply or a closed
    // connection would give another errno.
    const struct {
        const char* name;
        std::vector<std::string> options;
        int unit;
    } rows[] = {{"unit id of another station", {}, 2}, {"--silent", {"--silent"}, 1}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        PlcsimTcp plcsim(row.options);
        ASSERT_GT(plcsim.port(), 0) << plcsim.firstLine();
        Client client(plcsim.port(), row.unit);
        ASSERT_TRUE(client.connected());
        std::uint16_t reg = 0;
        EXPECT_EQ(modbus_read_registers(client.get(), 0, 1, &reg), -1);
        EXPECT_EQ(errno, ETIMEDOUT) << modbus_strerror(errno);
    }
}

TEST(PlcsimTcp, TakesTheNextConnectionAfterOneCloses) {
    PlcsimTcp plcsim;
    ASSERT_GT(plcsim.port(), 0) << plcsim.firstLine();
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        // Lives for one round: its destructor closes the connection before the next round connects
        // to the same plcsim.
        Client client(plcsim.port(), 1);
        ASSERT_TRUE(client.connected());
        std::uint16_t reg = 0;
        EXPECT_EQ(modbus_read_registers(client.get(), 1, 1, &reg), 1) << modbus_strerror(errno);
        EXPECT_EQ(reg, 0x1001);
    }
}

TEST(PlcsimTcp, AnswersTheModbusTcpLinkWithTheReplysPdu) {
    PlcsimTcp plcsim;
    ASSERT_GT(plcsim.port(), 0) << plcsim.firstLine();
    // The first line goes in unchanged, so it has to be a complete port name with nothing around
    // it.
    const auto link = MakeModbusTcpLink(plcsim.firstLine());
    ASSERT_NE(link, nullptr);
    link->open(LineSettings{});
    const std::vector<std::uint8_t> read = {0x01, 0x03, 0x00, 0x00, 0x00, 0x02, 0xC4, 0x0B};
    link->write(read, Link::Clock::now() + 5s);
    std::vector<std::uint8_t> got;
    const auto deadline = Link::Clock::now() + 5s;
    // Stops at 7 bytes: unit id, function, byte count and two registers. The request carried a
    // CRC; the reply has none.
    while (got.size() < 7 && link->waitReadable(deadline))
        link->take(got, 7 - got.size());
    EXPECT_EQ(got, (std::vector<std::uint8_t>{0x01, 0x03, 0x04, 0x10, 0x00, 0x10, 0x01}));
}

} // namespace
