// Whole replies with a good CRC that answer another request (another length, another
// function's exception, another station's exception) on every kind of line ravelin-cli has:
// a pseudo-terminal, a serial device server in front of it (tcp:), and Modbus TCP
// (modbus-tcp:) from a scripted server that frames the same PDU in its header. Each is
// "Reply does not match the request!" with its bytes shown; a CRC that really fails stays a
// CRC error, and Modbus TCP never has one. Then scan --sweep on a line where only another
// station's exception answers.
#include "tests/cli/cli_run.h"
#include "tests/support/frame_text.h"
#include "tests/support/named_rows.h"
#include "tests/support/pty_pair.h"
#include "tests/support/tcp_bridge.h"

#include <arpa/inet.h>
#include <atomic>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace cli_test {
namespace {

using ravelin_test::PrintTo;
using Answer = std::function<Bytes(const Bytes& request)>; // RTU frames, CRC included

// Reads one request with `read` and answers it, until stopped; a thread of its own.
class Peer {
public:
    ~Peer() { stop(); }
    void stop() {
        done_ = true;
        if (thread_.joinable())
            thread_.join();
    }

protected:
    std::atomic<bool> done_{false};
    std::thread thread_;
};

// A device on the master end of a pseudo-terminal: 8-byte requests.
class PtyDevice : public Peer {
public:
    explicit PtyDevice(Answer answer) {
        thread_ = std::thread([this, answer] {
            while (!done_) {
                const Bytes request = line_.readMaster(8, 100);
                if (request.size() == 8)
                    line_.writeMaster(answer(request));
            }
        });
    }
    const std::string& path() const { return line_.slavePath(); }

private:
    ravelin_test::PtyPair line_;
};

// A Modbus TCP server on 127.0.0.1: the RTU answer goes out as its PDU behind an MBAP header
// with the request's transaction id and the answer's station as the unit id.
class ModbusTcpServer : public Peer {
public:
    explicit ModbusTcpServer(Answer answer) : listener_(::socket(AF_INET, SOCK_STREAM, 0)) {
        sockaddr_in at{};
        at.sin_family = AF_INET;
        at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t size = sizeof at;
        EXPECT_EQ(::bind(listener_, reinterpret_cast<sockaddr*>(&at), size), 0);
        EXPECT_EQ(::listen(listener_, 4), 0);
        EXPECT_EQ(::getsockname(listener_, reinterpret_cast<sockaddr*>(&at), &size), 0);
        port_ = ntohs(at.sin_port);
        thread_ = std::thread([this, answer] { serve(answer); });
    }
    ~ModbusTcpServer() {
        stop();
        ::close(listener_);
    }
    std::string name() const { return "modbus-tcp:127.0.0.1:" + std::to_string(port_); }

private:
    static bool Readable(int fd) {
        pollfd p{fd, POLLIN, 0};
        return ::poll(&p, 1, 100) == 1;
    }
    void serve(const Answer& answer) {
        while (!done_) {
            if (!Readable(listener_))
                continue;
            const int peer = ::accept(listener_, nullptr, nullptr);
            std::uint8_t adu[260];
            std::size_t got = 0;
            while (!done_ && got < 12) { // a read or a single write: 12 bytes
                if (!Readable(peer))
                    continue;
                const ssize_t n = ::read(peer, adu + got, 12 - got);
                if (n <= 0)
                    break;
                got += static_cast<std::size_t>(n);
            }
            if (got == 12)
                reply(peer, adu, answer);
            ::close(peer);
        }
    }
    static void reply(int peer, const std::uint8_t* adu, const Answer& answer) {
        Bytes rtu = {adu[6]};
        rtu.insert(rtu.end(), adu + 7, adu + 12);
        rtu = answer(WithTestCrc(rtu));
        const std::size_t pdu = rtu.size() - 3; // less station and CRC
        Bytes out = {adu[0], adu[1], 0, 0, 0, static_cast<std::uint8_t>(pdu + 1), rtu[0]};
        out.insert(out.end(), rtu.begin() + 1, rtu.end() - 2);
        EXPECT_EQ(::write(peer, out.data(), out.size()), static_cast<ssize_t>(out.size()));
        std::this_thread::sleep_for(std::chrono::milliseconds(200)); // until the cli has it
    }

    int listener_;
    int port_ = 0;
};

enum class Line { Pty, DeviceServer, ModbusTcp };

// The line of one kind with `answer` behind it, and the name ravelin-cli opens it by.
struct LineUnderTest {
    LineUnderTest(Line kind, const Answer& answer) {
        if (kind == Line::ModbusTcp) {
            tcp = std::make_unique<ModbusTcpServer>(answer);
            port = tcp->name();
            return;
        }
        pty = std::make_unique<PtyDevice>(answer);
        port = pty->path();
        if (kind == Line::DeviceServer) {
            bridge = std::make_unique<ravelin_test::TcpBridge>(pty->path());
            port = "tcp:" + bridge->address();
        }
    }
    ~LineUnderTest() {
        bridge.reset(); // before the device behind it
    }
    std::unique_ptr<PtyDevice> pty;
    std::unique_ptr<ravelin_test::TcpBridge> bridge;
    std::unique_ptr<ModbusTcpServer> tcp;
    std::string port;
};

struct Row {
    const char* name;
    Bytes reply;
    const char* status;
    int exit;
    bool overTcp; // Modbus TCP carries it (it has no CRC to spoil)
};

const Row kRows[] = {
    {"TheReply", WithTestCrc(Frame("01 03 04 12 34 56 78")), "correct", 0, true},
    {"ReadOfOneRegisterToAReadOfTwo", WithTestCrc(Frame("01 03 02 10 00")), "mismatch", 2, true},
    {"AnotherFunctionsException", WithTestCrc(Frame("01 84 02")), "mismatch", 2, true},
    {"AnotherStationsException", WithTestCrc(Frame("02 83 02")), "mismatch", 2, true},
    {"AByteCountThatSaysMoreThanCame", WithTestCrc(Frame("01 03 04 10 00")), "mismatch", 2, true},
    {"ReadOfOneRegisterWithABadCrc", Frame("01 03 02 10 00 B5 85"), "crc_error", 2, false},
    {"AnotherFunctionsExceptionWithABadCrc", Frame("01 84 02 00 00"), "crc_error", 2, false},
};

struct Case {
    std::string name;
    Line line;
    Row row;
};

std::vector<Case> Cases() {
    std::vector<Case> cases;
    for (const auto& [line, prefix] :
         {std::pair{Line::Pty, "Pty"}, std::pair{Line::DeviceServer, "DeviceServer"},
          std::pair{Line::ModbusTcp, "ModbusTcp"}})
        for (const Row& row : kRows)
            if (line != Line::ModbusTcp || row.overTcp)
                cases.push_back({std::string(prefix) + row.name, line, row});
    return cases;
}

std::string Hex(const Bytes& bytes) {
    std::string text = SpacedHex(bytes);
    text.pop_back();
    return text;
}

class WholeFrames : public ::testing::TestWithParam<Case> {};

TEST_P(WholeFrames, AreJudgedAgainstTheRequestOnEveryLine) {
    const Case& c = GetParam();
    const Bytes reply = c.row.reply;
    LineUnderTest line(c.line, [reply](const Bytes&) { return reply; });
    const CliResult json =
        RunCli({"--json", "-p", line.port, "-w", "500", "read-registers", "0", "2"});
    EXPECT_EQ(json.status, c.row.exit) << json.out << json.err;
    const std::vector<QJsonObject> lines = JsonLines(json.out);
    ASSERT_EQ(lines.size(), 1u) << json.out << json.err;
    EXPECT_EQ(lines[0]["status"].toString().toStdString(), c.row.status);
    EXPECT_EQ(lines[0]["response"].toString().toStdString(), Hex(reply)) << "its bytes shown";
    const CliResult text = RunCli({"-p", line.port, "-w", "500", "read-registers", "0", "2"});
    EXPECT_EQ(text.status, c.row.exit) << text.out << text.err;
    EXPECT_NE(text.out.find("\nresponse: " + Hex(reply) + "\n"), std::string::npos) << text.out;
    if (c.line == Line::ModbusTcp) {
        EXPECT_EQ(text.out.find("CRC checksum error!"), std::string::npos) << text.out;
    }
}

INSTANTIATE_TEST_SUITE_P(Lines, WholeFrames, ::testing::ValuesIn(Cases()),
                         [](const ::testing::TestParamInfo<Case>& p) { return p.param.name; });

// Only station 2 answers, and it answers every request with an exception: the sweep finds
// station 2, never station 1 (whose request station 2's exception does not answer).
TEST(SweepOfOtherStationsExceptions, FindsOnlyTheStationThatAnswered) {
    const Bytes exception = WithTestCrc(Frame("02 83 02"));
    LineUnderTest line(Line::Pty, [exception](const Bytes&) { return exception; });
    const CliResult r = RunCli({"-p", line.port, "scan", "--sweep", "--try-wait", "50"});
    EXPECT_EQ(r.status, 0) << r.out << r.err;
    EXPECT_EQ(r.out.rfind("found: station 2 at ", 0), 0u) << r.out;
    EXPECT_EQ(r.out.find("station 1 "), std::string::npos) << r.out;
}

} // namespace
} // namespace cli_test
