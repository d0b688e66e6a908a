// The line to a serial device server: its names, the frames it carries to plcsim through a
// server on 127.0.0.1, and the faults of a network line (refused, no answer, dropped).
#include "link/make_link.h"
#include "link/tcp/tcp_link.h"
#include "loopback.h"
#include "tests/support/named_rows.h"
#include "tests/support/plcsim_process.h"
#include "tests/support/scoped_env.h"
#include "tests/support/tcp_bridge.h"

#include <gtest/gtest.h>
#include <thread>
#include <unistd.h>

namespace {

using Bytes = std::vector<std::uint8_t>;
using namespace std::chrono_literals;

// Read holding registers 0..1 of station 1, and plcsim's reply (0x1000, 0x1001).
const Bytes kReadTwo = {0x01, 0x03, 0x00, 0x00, 0x00, 0x02, 0xC4, 0x0B};
// Nine bytes with the CRC 32 F3 at the end: a device server passes RTU frames through as they are,
// unlike Modbus TCP, where the link takes the CRC off.
const Bytes kTwoRegisters = {0x01, 0x03, 0x04, 0x10, 0x00, 0x10, 0x01, 0x32, 0xF3};

// Takes until `count` bytes are in or a bounded wait has passed: what came.
Bytes TakeUntil(Link& link, std::size_t count) {
    // One deadline for the whole reply, which may arrive in several pieces.
    const auto deadline = Link::Clock::now() + 5s;
    Bytes got;
    while (got.size() < count && link.waitReadable(deadline))
        link.take(got, count - got.size());
    return got;
}

// The timeout bounds the connect made by open(). It is a parameter so that the test of a hanging
// connect need not wait for the default.
TcpLink LinkTo(int port, std::chrono::milliseconds timeout = TcpLink::kConnectTimeout) {
    return TcpLink("tcp:127.0.0.1:" + std::to_string(port), {"127.0.0.1", std::to_string(port)},
                   timeout);
}

// --- names ---

struct EndpointRow {
    const char* name;
    const char* text;
    // Empty when the text must name its own port.
    const char* defaultPort;
    bool valid;
    // Host and port are compared in valid rows alone; the others leave them empty.
    const char* host;
    const char* port;
};

class EndpointTest : public testing::TestWithParam<EndpointRow> {};

TEST_P(EndpointTest, ParsesOnlyWholeEndpoints) {
    const EndpointRow& row = GetParam();
    const auto endpoint = ParseEndpoint(row.text, row.defaultPort);
    // Has to stop the test on a mismatch: the lines below dereference the endpoint.
    ASSERT_EQ(endpoint.has_value(), row.valid);
    if (row.valid) {
        EXPECT_EQ(endpoint->host, row.host);
        EXPECT_EQ(endpoint->port, row.port);
    }
}

using ravelin_test::PrintTo;
// The brackets of an IPv6 address are taken off the host. Without them "::1:502" is refused, as
// its last group could be a port or a part of the address. 65535 and 65536 sit on either side of
// the port limit, "+502" is refused although common number parsers take a sign, and the last row
// shows that a default port does not make up for a missing host.
INSTANTIATE_TEST_SUITE_P(
    Rows, EndpointTest,
    testing::Values(
        EndpointRow{"AddressAndPort", "192.168.1.20:4001", "", true, "192.168.1.20", "4001"},
        EndpointRow{"HostName", "gateway.plant:502", "", true, "gateway.plant", "502"},
        EndpointRow{"Ipv6InBrackets", "[::1]:4001", "", true, "::1", "4001"},
        EndpointRow{"DefaultPortWhenNoneGiven", "10.0.0.5", "502", true, "10.0.0.5", "502"},
        EndpointRow{"Ipv6DefaultPort", "[fe80::1]", "502", true, "fe80::1", "502"},
        EndpointRow{"GivenPortBeatsDefault", "10.0.0.5:1502", "502", true, "10.0.0.5", "1502"},
        EndpointRow{"HighestPort", "h:65535", "", true, "h", "65535"},
        EndpointRow{"NoPortNoDefault", "10.0.0.5", "", false, "", ""},
        EndpointRow{"EmptyPort", "10.0.0.5:", "", false, "", ""},
        EndpointRow{"EmptyHost", ":502", "", false, "", ""},
        EndpointRow{"PortZero", "h:0", "", false, "", ""},
        EndpointRow{"PortAboveRange", "h:65536", "", false, "", ""},
        EndpointRow{"PortNotDecimal", "h:50a", "", false, "", ""},
        EndpointRow{"SignedPort", "h:+502", "", false, "", ""},
        EndpointRow{"Ipv6WithoutBrackets", "::1:502", "", false, "", ""},
        EndpointRow{"UnclosedBracket", "[::1:502", "", false, "", ""},
        EndpointRow{"JunkAfterBracket", "[::1]502", "", false, "", ""},
        EndpointRow{"Nothing", "", "502", false, "", ""}),
    ravelin_test::RowName{});

TEST(TcpLinkNames, OnlyTcpNamesLeadToTheLink) {
    EXPECT_EQ(MakeTcpLink("COM1"), nullptr);
    EXPECT_EQ(MakeTcpLink("/dev/pts/3"), nullptr);
    // This name contains "tcp:" too, so the prefix has to be matched at the start of the name and
    // not just found in it.
    EXPECT_EQ(MakeTcpLink("modbus-tcp:127.0.0.1:502"), nullptr);
    const auto link = MakeTcpLink("tcp:127.0.0.1:4001");
    ASSERT_NE(link, nullptr);
    EXPECT_EQ(link->name(), "tcp:127.0.0.1:4001");
    EXPECT_EQ(link->device(), "tcp:127.0.0.1:4001");
    // Making the link does not connect, so no server is needed on port 4001 here.
    EXPECT_FALSE(link->isOpen());
}

// Once the prefix is "tcp:" a bad endpoint is an error and not a null result. Null would mean that
// the name belongs to another kind of link, and the user would not learn which form is expected.
TEST(TcpLinkNames, ATcpNameWithoutEndpointSaysWhatIsExpected) {
    try {
        MakeTcpLink("tcp:127.0.0.1");
        FAIL() << "no error";
    } catch (const SerialError& error) {
        EXPECT_STREQ(error.what(), "tcp:127.0.0.1: not the address of a serial device server "
                                   "(tcp:HOST:PORT, e.g. tcp:192.168.1.20:4001)");
    }
}

// --- through a device server to plcsim ---

class TcpLinkServer : public testing::Test {
protected:
    // A failed assertion here keeps the test body from running, so the tests can use bridge_
    // without checking it. The bridge is made last because it needs the device path that plcsim
    // gives.
    void SetUp() override {
        ASSERT_TRUE(plcsim_.Started()) << plcsim_.Error();
        ASSERT_FALSE(plcsim_.devicePath().empty()) << plcsim_.FirstLine();
        bridge_ = std::make_unique<ravelin_test::TcpBridge>(plcsim_.devicePath());
    }

    plcsim_test::PlcsimProcess plcsim_{{}, false, false};
    std::unique_ptr<ravelin_test::TcpBridge> bridge_; // stopped before plcsim
};

TEST_F(TcpLinkServer, ReadsRegistersWithTheSameRtuFrames) {
    TcpLink link = LinkTo(bridge_->port());
    link.open(LineSettings{19200, 'E', 8, 1});
    EXPECT_TRUE(link.isOpen());
    // The line settings passed to open() are accepted but not used, and the link says so instead
    // of reporting success.
    EXPECT_FALSE(link.settingsApplied()) << "the server's port has its own settings";
    EXPECT_GE(link.watchHandle(), 0);
    EXPECT_EQ(link.lost(), "");
    link.write(kReadTwo, Link::Clock::now() + 5s);
    EXPECT_EQ(TakeUntil(link, kTwoRegisters.size()), kTwoRegisters);
    // Compared byte for byte, CRC included: any header or negotiation sent by the link would show
    // up here.
    EXPECT_EQ(bridge_->toDevice(), kReadTwo) << "nothing is added to the frame";
    EXPECT_EQ(bridge_->fromDevice(), kTwoRegisters);
}

TEST_F(TcpLinkServer, SettingsAreTheServersAndApplyingThemSendsNothing) {
    TcpLink link = LinkTo(bridge_->port());
    link.open(LineSettings{});
    // Every setting differs from the usual 8 data bits without parity, yet the exchange below must
    // still work and the device must see the request alone.
    link.apply(LineSettings{115200, 'O', 7, 2});
    EXPECT_FALSE(link.settingsApplied());
    link.write(kReadTwo, Link::Clock::now() + 5s);
    EXPECT_EQ(TakeUntil(link, kTwoRegisters.size()), kTwoRegisters);
    EXPECT_EQ(bridge_->toDevice(), kReadTwo);
}

TEST_F(TcpLinkServer, DiscardDropsWhatCameBefore) {
    TcpLink link = LinkTo(bridge_->port());
    link.open(LineSettings{});
    link.write(kReadTwo, Link::Clock::now() + 5s);
    // Wait for the whole reply at the server's side, then drop it at ours.
    for (int i = 0; i < 500 && bridge_->fromDevice().size() < kTwoRegisters.size(); ++i)
        std::this_thread::sleep_for(10ms);
    // The loop above gives up after 500 sleeps of 10 ms, about 5 s; this check then reports what
    // was missing.
    ASSERT_EQ(bridge_->fromDevice(), kTwoRegisters);
    // The server having the reply does not mean that it has reached our socket. Without this wait
    // the discard could run too early and the bytes would turn up afterwards.
    ASSERT_TRUE(link.waitReadable(Link::Clock::now() + 5s));
    link.discardInput();
    Bytes none;
    // An open line with nothing to read gives 0 and does not throw; throwing is kept for a lost
    // line.
    EXPECT_EQ(link.take(none, 64), 0U);
    EXPECT_TRUE(none.empty());
}

TEST_F(TcpLinkServer, ADroppedConnectionIsALostLineUntilReopened) {
    TcpLink link = LinkTo(bridge_->port());
    link.open(LineSettings{});
    link.write(kReadTwo, Link::Clock::now() + 5s);
    // The reply is taken in full first, so that the next thing to become readable is the close and
    // not leftover data.
    ASSERT_EQ(TakeUntil(link, kTwoRegisters.size()), kTwoRegisters);

    bridge_->dropConnection();
    ASSERT_TRUE(link.waitReadable(Link::Clock::now() + 5s)) << "the close is readable";
    EXPECT_EQ(link.lost(), "the server closed the connection");
    // Loss and closing are separate states: the owner still has to call close() before it opens
    // the link again.
    EXPECT_TRUE(link.isOpen()) << "the line stays open until close()";
    Bytes got;
    EXPECT_THROW(link.take(got, 64), SerialError);
    try {
        link.write(kReadTwo, Link::Clock::now() + 5s);
        FAIL() << "a lost line took a write";
    } catch (const SerialError& error) {
        // The write fails with the reason that lost() gave, not with a bare system error.
        EXPECT_EQ(std::string(error.what()), link.name() + ": the connection is lost (the "
                                                           "server closed the connection)");
    }

    link.close();
    EXPECT_FALSE(link.isOpen());
    link.open(LineSettings{});
    // A new open() clears the old reason; otherwise the write below would be refused on a good
    // connection.
    EXPECT_EQ(link.lost(), "");
    link.write(kReadTwo, Link::Clock::now() + 5s);
    EXPECT_EQ(TakeUntil(link, kTwoRegisters.size()), kTwoRegisters);
    // The server counts both connections, which shows that the second exchange did not run over
    // the first one.
    EXPECT_EQ(bridge_->connections(), 2);
}

// --- bare peers ---

TEST(TcpLinkFaults, BytesBeforeTheCloseAreStillTaken) {
    tcp_test::Listener listener;
    TcpLink link = LinkTo(listener.port());
    link.open(LineSettings{});
    const int peer = listener.accept();
    ASSERT_GE(peer, 0);
    ASSERT_TRUE(tcp_test::SendAll(peer, {0x01, 0x83, 0x02}));
    ::close(peer);
    // TCP delivers what was sent ahead of the close, so a last reply must not be lost with the
    // line. Asking for exactly 3 bytes ends the loop before a take meets the end of the stream and
    // throws.
    EXPECT_EQ(TakeUntil(link, 3), (Bytes{0x01, 0x83, 0x02}));
    ASSERT_TRUE(link.waitReadable(Link::Clock::now() + 5s));
    Bytes more;
    EXPECT_THROW(link.take(more, 64), SerialError);
    // The take that finds the close must leave the caller's buffer as it was.
    EXPECT_TRUE(more.empty());
    EXPECT_EQ(link.lost(), "the server closed the connection");
}

TEST(TcpLinkFaults, ARefusedConnectionNamesTheServer) {
    // Has to live until the connect is over: it keeps the port bound, so that no other listener
    // can get it.
    const tcp_test::ClosedPort closed;
    const int port = closed.port();
    TcpLink link = LinkTo(port);
    const std::string p = std::to_string(port);
    try {
        link.open(LineSettings{});
        FAIL() << "connected to a closed port";
    } catch (const SerialError& error) {
        EXPECT_EQ(std::string(error.what()),
                  "tcp:127.0.0.1:" + p + ": cannot connect to 127.0.0.1 port " + p +
                      ": connection refused");
    }
    // A failed open() leaves the link closed, not half open, and a take on it throws instead of
    // returning 0 as if the line were quiet.
    EXPECT_FALSE(link.isOpen());
    Bytes got;
    EXPECT_THROW(link.take(got, 1), SerialError) << "a line that never opened";
}

TEST(TcpLinkFaults, AServerThatNeverAnswersTheConnectTimesOut) {
    tcp_test::Listener listener(0);
    listener.fillBacklog(); // the next connection is not taken: its connect hangs
    // The short timeout keeps the test quick, and its value comes back in the message as "no
    // answer within 200 ms".
    TcpLink link = LinkTo(listener.port(), 200ms);
    const std::string p = std::to_string(listener.port());
    try {
        link.open(LineSettings{});
        FAIL() << "connected through a full backlog";
    } catch (const SerialError& error) {
        EXPECT_EQ(std::string(error.what()),
                  "tcp:127.0.0.1:" + p + ": cannot connect to 127.0.0.1 port " + p +
                      ": no answer within 200 ms");
    }
    EXPECT_FALSE(link.isOpen());
}

} // namespace

namespace {

// --- through the one factory ---

TEST(TcpLinkFactory, NetworkNamesLeadToTheirLinks) {
    // linkName is the name the user gave and device is where it leads. They differ when a default
    // port is filled in or when a COM name stands for a server.
    const struct {
        const char* name;
        const char* port;
        const char* linkName;
        const char* device;
    } rows[] = {
        {"device server by -p", "tcp:127.0.0.1:4001", "tcp:127.0.0.1:4001", "tcp:127.0.0.1:4001"},
        {"Modbus TCP by -p", "modbus-tcp:127.0.0.1", "modbus-tcp:127.0.0.1",
         "modbus-tcp:127.0.0.1:502"},
        {"device server as COM7", "COM7", "COM7", "tcp:127.0.0.1:4001"},
    };
    // Set before the names are resolved, as ResolvePortName is what turns COM7 into the server's
    // address. The other two rows do not depend on it.
    const ravelin_test::ScopedEnv com7("RAVELIN_COM7", "tcp:127.0.0.1:4001");
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // The links are made but not opened, so nothing has to listen on these ports.
        const auto link = MakeLink(ResolvePortName(row.port));
        ASSERT_NE(link, nullptr);
        EXPECT_EQ(link->name(), row.linkName);
        EXPECT_EQ(link->device(), row.device);
        EXPECT_FALSE(link->settingsApplied());
    }
}

TEST(TcpLinkFactory, AComNameLeadingToAServerNamesBoth) {
    const tcp_test::ClosedPort closed;
    const int port = closed.port();
    const std::string device = "tcp:127.0.0.1:" + std::to_string(port);
    const ravelin_test::ScopedEnv com7("RAVELIN_COM7", device);
    const auto link = MakeLink(ResolvePortName("COM7"));
    try {
        link->open(LineSettings{});
        FAIL() << "connected to a closed port";
    } catch (const SerialError& error) {
        // The user typed COM7 but the fault lies with the server, so the message gives both. A
        // link made straight from a "tcp:" name gives its address once, as in
        // ARefusedConnectionNamesTheServer.
        EXPECT_EQ(std::string(error.what()), "COM7 (" + device + "): cannot connect to 127.0.0.1 port " +
                                                 std::to_string(port) + ": connection refused");
    }
}

TEST_F(TcpLinkServer, OpenSaysTheSettingsAreNotApplied) {
    TcpLink link = LinkTo(bridge_->port());
    // The notice is a result of open(), so a caller has to read it after opening; before that it
    // is empty.
    EXPECT_EQ(link.notice(), "") << "nothing to say before an open";
    link.open(LineSettings{});
    EXPECT_EQ(link.notice(),
              link.device() + ": the line settings are the server's own; none are applied here");
}

} // namespace
