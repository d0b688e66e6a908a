// plcsim --tcp against a client on a raw socket: every request is framed by its MBAP length
// whatever its function, so a request that is refused or passed over leaves the connection
// serving the next one, even when both come in one segment; unit id 0xFF is plcsim's own
// station.
#include "plcsim_fixture.h"
#include "plcsim_malformed_cases.h"
#include "tests/support/frame_text.h"
#include "tests/support/named_rows.h"

#include <algorithm>
#include <arpa/inet.h>
#include <chrono>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace plcsim_test {
namespace {

using ravelin_test::PrintTo;
using Clock = std::chrono::steady_clock;

// A request or reply ADU: MBAP header (its length that of `unitAndPdu` unless given), then
// unit id and PDU.
Bytes Adu(std::uint16_t transaction, const Bytes& unitAndPdu, std::uint16_t protocol = 0,
          int length = -1) {
    const auto n = static_cast<std::uint16_t>(length < 0 ? unitAndPdu.size() : length);
    // Sized once: g++ 12 misreads an insert after a braced list as out of bounds.
    Bytes adu(6 + unitAndPdu.size());
    adu[0] = static_cast<std::uint8_t>(transaction >> 8);
    adu[1] = static_cast<std::uint8_t>(transaction);
    adu[2] = static_cast<std::uint8_t>(protocol >> 8);
    adu[3] = static_cast<std::uint8_t>(protocol);
    adu[4] = static_cast<std::uint8_t>(n >> 8);
    adu[5] = static_cast<std::uint8_t>(n);
    std::copy(unitAndPdu.begin(), unitAndPdu.end(), adu.begin() + 6);
    return adu;
}

// plcsim --tcp 0 and one client connection to it on 127.0.0.1.
class PlcsimTcpFraming : public ::testing::Test {
protected:
    void SetUp() override {
        sim_ =
            std::make_unique<PlcsimProcess>(std::vector<std::string>{"--tcp", "0"}, false, false);
        ASSERT_TRUE(sim_->Started()) << sim_->Error();
        const std::string& name = sim_->FirstLine();
        sockaddr_in at{};
        at.sin_family = AF_INET;
        at.sin_port =
            htons(static_cast<std::uint16_t>(std::stoi(name.substr(name.rfind(':') + 1))));
        at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        ASSERT_EQ(::connect(fd_, reinterpret_cast<sockaddr*>(&at), sizeof at), 0) << name;
    }
    void TearDown() override {
        if (fd_ >= 0)
            ::close(fd_);
    }

    // Sends `bytes` in one write, so that what follows a request comes with it.
    void Send(const Bytes& bytes) {
        ASSERT_EQ(::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL),
                  static_cast<ssize_t>(bytes.size()));
    }

    // The next reply ADU, read by its MBAP length; what came of it when the wait ends first.
    Bytes ReceiveAdu() {
        Bytes adu = Receive(6);
        if (adu.size() == 6) {
            const Bytes rest = Receive((std::size_t{adu[4]} << 8) | adu[5]);
            adu.insert(adu.end(), rest.begin(), rest.end());
        }
        return adu;
    }

    std::unique_ptr<PlcsimProcess> sim_;

private:
    Bytes Receive(std::size_t size) {
        Bytes got(size);
        std::size_t have = 0;
        const auto deadline = Clock::now() + std::chrono::milliseconds(kReplyWaitMs);
        while (have < size) {
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
            pollfd p{fd_, POLLIN, 0};
            if (left.count() <= 0 || ::poll(&p, 1, static_cast<int>(left.count())) <= 0)
                break;
            const ssize_t n = ::recv(fd_, got.data() + have, size - have, 0);
            if (n <= 0)
                break;
            have += static_cast<std::size_t>(n);
        }
        got.resize(have);
        return got;
    }

    int fd_ = -1;
};

// Each malformed request and the good ones after it in one segment: the first reply that
// comes is the malformed one's (or, with none due, the first good one's), then the rest.
class PlcsimTcpMalformed : public PlcsimTcpFraming,
                           public ::testing::WithParamInterface<MalformedCase> {};

TEST_P(PlcsimTcpMalformed, IsAnsweredAsTheStandardSaysAndTheNextRequestServed) {
    const MalformedCase& c = GetParam();
    Bytes segment = Adu(1, Frame(c.request));
    std::vector<Bytes> replies;
    if (*c.reply != '\0')
        replies.push_back(Adu(1, Frame(c.reply)));
    std::uint16_t transaction = 2;
    for (const auto& [request, reply] : kFollowUps) {
        const Bytes next = Adu(transaction, Frame(request));
        segment.insert(segment.end(), next.begin(), next.end());
        replies.push_back(Adu(transaction++, Frame(reply)));
    }
    Send(segment);
    for (const Bytes& reply : replies)
        EXPECT_EQ(SpacedHex(ReceiveAdu()), SpacedHex(reply));
}

INSTANTIATE_TEST_SUITE_P(Requests, PlcsimTcpMalformed, ::testing::ValuesIn(kMalformed),
                         ravelin_test::RowName());

// ADUs whose MBAP header makes them no request: passed over by their length.
struct HeaderCase {
    const char* name;
    std::uint16_t protocol;
    int length; // the MBAP length field
    Bytes body; // what follows the header
};

Bytes Filler(std::size_t size) {
    Bytes bytes(size, 0x5A);
    bytes[0] = 0x01; // unit id, then a read function, so that only the length is wrong
    bytes[1] = 0x03;
    return bytes;
}

class PlcsimTcpHeader : public PlcsimTcpFraming,
                        public ::testing::WithParamInterface<HeaderCase> {};

TEST_P(PlcsimTcpHeader, IsPassedOverAndTheNextRequestServed) {
    const HeaderCase& c = GetParam();
    Bytes segment = Adu(1, c.body, c.protocol, c.length);
    const Bytes good = Adu(2, Frame(kFollowUps[0][0]));
    segment.insert(segment.end(), good.begin(), good.end());
    Send(segment);
    EXPECT_EQ(SpacedHex(ReceiveAdu()), SpacedHex(Adu(2, Frame(kFollowUps[0][1]))));
}

INSTANTIATE_TEST_SUITE_P(
    Headers, PlcsimTcpHeader,
    ::testing::Values(HeaderCase{"LengthZero", 0, 0, {}},
                      HeaderCase{"UnitIdWithoutFunction", 0, 1, {0x01}},
                      HeaderCase{"AnotherProtocolId", 1, 6, Frame("01 03 00 00 00 01")},
                      HeaderCase{"LongerThanAnyRequest", 0, 300, Filler(300)},
                      HeaderCase{"LongestLengthThereIs", 0, 0xFFFF, Filler(0xFFFF)}),
    ravelin_test::RowName());

// Unit id 0xFF names the server itself: plcsim answers as its own station, under 0xFF.
TEST_F(PlcsimTcpFraming, UnitIdFFIsThisStation) {
    const struct {
        const char* request;
        const char* reply;
    } rows[] = {
        {"FF 03 00 10 00 01", "FF 03 02 10 10"},
        {"FF 06 00 10 AB CD", "FF 06 00 10 AB CD"},
        {"01 03 00 10 00 01", "01 03 02 AB CD"},
        {"FF 07", "FF 87 01"},
    };
    std::uint16_t transaction = 1;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.request);
        Send(Adu(transaction, Frame(row.request)));
        EXPECT_EQ(SpacedHex(ReceiveAdu()), SpacedHex(Adu(transaction, Frame(row.reply))));
        ++transaction;
    }
    // Report server ID through 0xFF: station 1's identity (checked whole on the line).
    Send(Adu(transaction, Frame("FF 11")));
    const Bytes reply = ReceiveAdu();
    ASSERT_GE(reply.size(), 11u) << SpacedHex(reply);
    EXPECT_EQ(SpacedHex(Bytes(reply.begin() + 6, reply.begin() + 8)), "FF 11 ");
    EXPECT_EQ(reply[8], reply.size() - 9) << "byte count";
    EXPECT_EQ(SpacedHex(Bytes(reply.begin() + 9, reply.begin() + 11)), "01 FF ");
    const std::string text(reply.begin() + 11, reply.end());
    EXPECT_EQ(text.rfind("Ravelin plcsim ", 0), 0u) << text;
}

} // namespace
} // namespace plcsim_test
