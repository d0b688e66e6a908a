// Modbus TCP behind the line interface: RTU frames in, MBAP ADUs on the wire, the reply back
// whole as its unit id and PDU, without a CRC. Against a libmodbus server, and against a
// scripted peer for what a server can get wrong.
#include "tests/support/libmodbus_tcp_server.h"
#include "link/tcp/modbus_tcp_link.h"
#include "loopback.h"
#include "tests/support/named_rows.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <unistd.h>

namespace {

using Bytes = std::vector<std::uint8_t>;
using namespace std::chrono_literals;

// The RTU form a caller hands to the link: station 1, function 3, start 0, count 2, then the CRC
// C4 0B, low byte first. On the wire the CRC goes and a header comes, so these 8 bytes become the
// 12 of kReadTwoAdu; its length field 0x0006 counts the unit id and the five PDU bytes.
const Bytes kReadTwo = {0x01, 0x03, 0x00, 0x00, 0x00, 0x02, 0xC4, 0x0B};
// The ADU of kReadTwo with transaction id 1, as the Modbus TCP guide prints it.
const Bytes kReadTwoAdu = {0x00, 0x01, 0x00, 0x00, 0x00, 0x06, 0x01, 0x03, 0x00, 0x00, 0x00, 0x02};

// Takes until `count` bytes are in or a bounded wait has passed: what came.
Bytes TakeUntil(Link& link, std::size_t count, std::chrono::milliseconds wait = 5000ms) {
    // Fixed once, so a reply that comes in pieces does not restart the wait with each piece.
    const auto deadline = Link::Clock::now() + wait;
    Bytes got;
    while (got.size() < count && link.waitReadable(deadline))
        link.take(got, count - got.size());
    return got;
}

// Builds the link from its parts, past the name parsing of MakeModbusTcpLink, which has its own
// test. Nothing connects until open().
ModbusTcpLink LinkTo(int port) {
    const std::string p = std::to_string(port);
    return ModbusTcpLink("modbus-tcp:127.0.0.1:" + p, {"127.0.0.1", p});
}

// Reads what the peer got, up to `count` bytes (bounded wait).
Bytes PeerReads(int fd, std::size_t count) {
    Bytes got(count);
    std::size_t n = 0;
    while (n < count) {
        pollfd p{fd, POLLIN, 0};
        // The 5 s start anew for each piece. A timeout, an error or a hang-up ends the loop with
        // what is in so far.
        if (::poll(&p, 1, 5000) <= 0)
            break;
        const ssize_t r = ::read(fd, got.data() + n, count - n);
        if (r <= 0)
            break;
        n += static_cast<std::size_t>(r);
    }
    // Cut to what really came, so a short request shows up as a mismatch and not as trailing
    // zeros.
    got.resize(n);
    return got;
}

TEST(ModbusTcpNames, PortIs502UnlessGiven) {
    const auto plain = MakeModbusTcpLink("modbus-tcp:127.0.0.1");
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->name(), "modbus-tcp:127.0.0.1");
    EXPECT_EQ(plain->device(), "modbus-tcp:127.0.0.1:502");
    EXPECT_FALSE(plain->settingsApplied());
    const auto v6 = MakeModbusTcpLink("modbus-tcp:[::1]:1502");
    ASSERT_NE(v6, nullptr);
    EXPECT_EQ(v6->device(), "modbus-tcp:[::1]:1502");
    // Two kinds of refusal: another prefix gives null, so that another factory can take the name,
    // while the right prefix with a bad endpoint (port 0 below) throws.
    EXPECT_EQ(MakeModbusTcpLink("tcp:127.0.0.1:502"), nullptr);
    EXPECT_EQ(MakeModbusTcpLink("COM1"), nullptr);
    EXPECT_THROW(MakeModbusTcpLink("modbus-tcp:host:0"), SerialError);
}

class ModbusTcpLibmodbus : public testing::Test {
protected:
    // Opens the link itself, so a test calls it once; a further request on the same connection
    // goes straight to link_.write().
    Bytes exchange(const Bytes& request, std::size_t replySize) {
        link_.open(LineSettings{});
        link_.write(request, Link::Clock::now() + 5s);
        return TakeUntil(link_, replySize);
    }

    ravelin_test::LibmodbusTcpServer server_;
    // Needs the port of server_, so it has to stay declared after it.
    ModbusTcpLink link_ = LinkTo(server_.port());
};

TEST_F(ModbusTcpLibmodbus, ReadGivesTheUnitAndPduOfTheReply) {
    // Seven bytes: unit id, function, byte count 4, then the registers 0x3000 and 0x3001. No CRC
    // follows them.
    EXPECT_EQ(exchange(kReadTwo, 7), (Bytes{0x01, 0x03, 0x04, 0x30, 0x00, 0x30, 0x01}));
}

TEST_F(ModbusTcpLibmodbus, WriteIsEchoedAndStored) {
    const Bytes write = {0x01, 0x06, 0x00, 0x05, 0x12, 0x34, 0x94, 0xBC};
    // The reply to a single write repeats the request, so the expected bytes are the request less
    // its two CRC bytes. Reading the register back shows that the value arrived and was not just
    // echoed.
    EXPECT_EQ(exchange(write, 6), Bytes(write.begin(), write.end() - 2));
    EXPECT_EQ(server_.holding(5), 0x1234);
}

TEST_F(ModbusTcpLibmodbus, ExceptionComesBackAsItsPdu) {
    const Bytes outside = {0x01, 0x03, 0x00, 0xC8, 0x00, 0x01, 0x05, 0xF4}; // register 200 of 100
    // 0x83 is function 3 with the high bit set, and 02 is the exception code for an illegal data
    // address.
    EXPECT_EQ(exchange(outside, 3), (Bytes{0x01, 0x83, 0x02}));
}

TEST_F(ModbusTcpLibmodbus, EachRequestHasItsOwnTransaction) {
    EXPECT_EQ(exchange(kReadTwo, 7).size(), 7U);
    // Written without another open(), so it uses the same connection. A link still expecting the
    // first id would drop this reply and the take would come back short.
    link_.write(kReadTwo, Link::Clock::now() + 5s);
    EXPECT_EQ(TakeUntil(link_, 7).size(), 7U) << "libmodbus answers with the second id";
    EXPECT_EQ(server_.requests(), 2);
}

TEST_F(ModbusTcpLibmodbus, ARequestWhoseCrcFailsIsNotSent) {
    link_.open(LineSettings{});
    // kReadTwo with its last CRC byte off by one (0C for 0B). The CRC does not travel over Modbus
    // TCP, so the link is the last place where a spoiled frame can be caught.
    const Bytes spoiled = {0x01, 0x03, 0x00, 0x00, 0x00, 0x02, 0xC4, 0x0C};
    EXPECT_THROW(link_.write(spoiled, Link::Clock::now() + 5s), SerialError);
    EXPECT_EQ(server_.requests(), 0);
}

TEST(ModbusTcpSilent, ASilentServerGivesNothing) {
    ravelin_test::LibmodbusTcpServer server(true);
    ModbusTcpLink link = LinkTo(server.port());
    link.open(LineSettings{});
    link.write(kReadTwo, Link::Clock::now() + 5s);
    EXPECT_TRUE(TakeUntil(link, 9, 300ms).empty());
    // Silence is a timeout for the caller to judge, not a lost line: the connection still stands.
    EXPECT_EQ(link.lost(), "");
}

// --- a scripted server ---

struct PeerRow {
    const char* name;
    Bytes sent;     // what the server sends after reading kReadTwoAdu
    // Empty when the bytes sent must not count as a reply; the test then waits for a shorter time.
    Bytes expected; // what the link gives: unit id and PDU
};

using ravelin_test::PrintTo;

class ModbusTcpPeer : public testing::TestWithParam<PeerRow> {};

TEST_P(ModbusTcpPeer, OnlyTheReplyToTheRequestIsTaken) {
    const PeerRow& row = GetParam();
    tcp_test::Listener listener;
    ModbusTcpLink link = LinkTo(listener.port());
    link.open(LineSettings{});
    const int peer = listener.accept();
    ASSERT_GE(peer, 0);
    link.write(kReadTwo, Link::Clock::now() + 5s);
    // Reading the request first checks the header and makes sure that the reply follows it, as the
    // link matches replies to the request in flight.
    EXPECT_EQ(PeerReads(peer, kReadTwoAdu.size()), kReadTwoAdu);
    ASSERT_TRUE(tcp_test::SendAll(peer, row.sent));
    // Asking for 0 bytes would return at once and prove nothing, so a row without a reply waits
    // for one byte that must not come.
    const std::size_t want = row.expected.empty() ? 1 : row.expected.size();
    EXPECT_EQ(TakeUntil(link, want, row.expected.empty() ? 300ms : 5000ms), row.expected);
    Bytes more;
    // Takes without waiting: a second reply, or the rest of a dropped one, must not come out as
    // part of this exchange.
    EXPECT_EQ(link.take(more, 64), 0U) << "nothing after the reply";
    ::close(peer);
}

// The length field 0x0007 counts the unit id and six PDU bytes: function, byte count and two
// registers.
const Bytes kTwoRegistersAdu = {0x00, 0x01, 0x00, 0x00, 0x00, 0x07, 0x01,
                                0x03, 0x04, 0x10, 0x00, 0x10, 0x01};
const Bytes kTwoRegisters = {0x01, 0x03, 0x04, 0x10, 0x00, 0x10, 0x01};

Bytes Join(std::initializer_list<Bytes> parts) {
    Bytes all;
    for (const Bytes& p : parts)
        all.insert(all.end(), p.begin(), p.end());
    return all;
}

// The length fields decide what is whole. ReplyOfAnotherSizeComesWhole declares 5 and carries 5
// bytes, so it is passed on although two registers were asked for. ReplyCutShortIsNoReply declares
// 7 but carries 5, so nothing is given.
INSTANTIATE_TEST_SUITE_P(
    Rows, ModbusTcpPeer,
    testing::Values(
        PeerRow{"Reply", kTwoRegistersAdu, kTwoRegisters},
        PeerRow{"OtherTransactionIsDropped",
                Join({{0x00, 0x09, 0x00, 0x00, 0x00, 0x07, 0x01, 0x03, 0x04, 0xDE, 0xAD, 0xBE,
                       0xEF},
                      kTwoRegistersAdu}),
                kTwoRegisters},
        PeerRow{"SecondReplyIsNotTaken", Join({kTwoRegistersAdu, kTwoRegistersAdu}),
                kTwoRegisters},
        PeerRow{"Exception",
                {0x00, 0x01, 0x00, 0x00, 0x00, 0x03, 0x01, 0x83, 0x02},
                {0x01, 0x83, 0x02}},
        // The reply to the request in flight comes whole whatever its size: its judge calls
        // it a mismatch, and no byte of it is lost.
        PeerRow{"ReplyOfAnotherSizeComesWhole",
                Join({{0x00, 0x01, 0x00, 0x00, 0x00, 0x05, 0x01, 0x03, 0x02, 0x10, 0x00}}),
                {0x01, 0x03, 0x02, 0x10, 0x00}},
        PeerRow{"ExceptionOfAnotherSizeComesWhole",
                {0x00, 0x01, 0x00, 0x00, 0x00, 0x04, 0x01, 0x83, 0x02, 0x00},
                {0x01, 0x83, 0x02, 0x00}},
        PeerRow{"NotModbusProtocolIsNoReply",
                {0x00, 0x01, 0x00, 0x01, 0x00, 0x07, 0x01, 0x03, 0x04, 0x10, 0x00, 0x10, 0x01},
                {}},
        PeerRow{"ReplyCutShortIsNoReply",
                {0x00, 0x01, 0x00, 0x00, 0x00, 0x07, 0x01, 0x03, 0x04, 0x10, 0x00},
                {}}),
    ravelin_test::RowName{});

TEST(ModbusTcpPeerGone, AClosedConnectionIsALostLine) {
    tcp_test::Listener listener;
    ModbusTcpLink link = LinkTo(listener.port());
    link.open(LineSettings{});
    const int peer = listener.accept();
    ASSERT_GE(peer, 0);
    ::close(peer);
    ASSERT_TRUE(link.waitReadable(Link::Clock::now() + 5s)) << "the close is readable";
    // The wait alone is enough to learn of the loss; no take is needed first.
    EXPECT_EQ(link.lost(), "the server closed the connection");
    Bytes got;
    EXPECT_THROW(link.take(got, 64), SerialError);
    try {
        link.write(kReadTwo, Link::Clock::now() + 5s);
        FAIL() << "a lost line took a write";
    } catch (const SerialError& error) {
        // The reason found earlier is kept and repeated behind the link's name, so a late write
        // still says why the line went.
        EXPECT_EQ(std::string(error.what()),
                  "modbus-tcp:127.0.0.1:" + std::to_string(listener.port()) +
                      ": the connection is lost (the server closed the connection)");
    }
}

} // namespace
