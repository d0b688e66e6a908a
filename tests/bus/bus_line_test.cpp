// ravelin-bus on real pseudo-terminals: who hears a write, in what pieces, and a port that
// nobody reads or that a client closes and opens again.
#include "tests/bus/bus_process.h"

#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <sstream>
#include <numeric>
#include <poll.h>
#include <thread>
#include <unistd.h>

namespace bus_test {
namespace {

using Bytes = std::vector<unsigned char>;

// Ports opened as clients, closed when the test ends.
struct Clients {
    std::vector<int> fds;
    explicit Clients(const std::vector<std::string>& paths) {
        for (const std::string& p : paths)
            fds.push_back(OpenPort(p));
    }
    ~Clients() {
        for (int fd : fds)
            if (fd >= 0)
                close(fd);
    }
    bool Ok() const {
        return std::all_of(fds.begin(), fds.end(), [](int fd) { return fd >= 0; });
    }
};

bool WriteAll(int fd, const Bytes& bytes) {
    return write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
}

// Nothing more comes on `fd` within `ms`.
bool Quiet(int fd, int ms) {
    return ReadBytes(fd, 1, ms).empty();
}

struct EchoCase {
    const char* name;
    std::vector<std::string> args;
    bool writerHearsItself;
};

TEST(BusLine, EveryOtherPortHearsAWriteAndTheWriterOnlyWithEcho) {
    const EchoCase cases[] = {
        {"plain", {"--ports", "3"}, false},
        {"echo", {"--ports", "3", "--echo"}, true},
    };
    const Bytes frame = {0x01, 0x03, 0x00, 0x00, 0x00, 0x04, 0x44, 0x09};
    for (const EchoCase& c : cases) {
        SCOPED_TRACE(c.name);
        BusProcess bus(c.args);
        ASSERT_TRUE(bus.Started()) << bus.Error();
        ASSERT_EQ(bus.Ports().size(), 3u);
        Clients clients(bus.Ports());
        ASSERT_TRUE(clients.Ok());
        poll(nullptr, 0, 50); // the bus looks for new clients every 10 ms
        ASSERT_TRUE(WriteAll(clients.fds[1], frame));
        EXPECT_EQ(ReadBytes(clients.fds[0], frame.size(), kWaitMs), frame);
        EXPECT_EQ(ReadBytes(clients.fds[2], frame.size(), kWaitMs), frame);
        if (c.writerHearsItself)
            EXPECT_EQ(ReadBytes(clients.fds[1], frame.size(), kWaitMs), frame);
        else
            EXPECT_TRUE(Quiet(clients.fds[1], 100));
    }
}

// 300 bytes take 312 ms at 9600: on the port with 50 ms chunks they come in about 7 reads,
// on the one without, byte by byte as they cross the line, in many more.
TEST(BusLine, ChunkMsDeliversInPiecesOfTheLatencyTimerOnItsPorts) {
    BusProcess bus({"--ports", "3", "--chunk-ms", "50", "--chunk-ports", "2"});
    ASSERT_TRUE(bus.Started()) << bus.Error();
    Clients clients(bus.Ports());
    ASSERT_TRUE(clients.Ok());
    poll(nullptr, 0, 50);
    const Bytes burst(300, 0x5A);
    std::vector<std::size_t> plain;
    std::thread other([&] { plain = ReadPieces(clients.fds[2], burst.size(), kWaitMs); });
    ASSERT_TRUE(WriteAll(clients.fds[0], burst));
    const std::vector<std::size_t> chunked = ReadPieces(clients.fds[1], burst.size(), kWaitMs);
    other.join();
    EXPECT_EQ(std::accumulate(chunked.begin(), chunked.end(), std::size_t{0}), burst.size());
    EXPECT_EQ(std::accumulate(plain.begin(), plain.end(), std::size_t{0}), burst.size());
    EXPECT_GE(chunked.size(), 3u);
    EXPECT_LE(chunked.size(), 9u);
    // No piece holds more than the line carries in one period and a bit.
    for (const std::size_t piece : chunked)
        EXPECT_LE(piece, 60u);
    EXPECT_GT(plain.size(), 2 * chunked.size());
}

// A port never opened and a client that never reads hold nothing up: 100 000 bytes at
// 921600 baud cross to the port that reads.
TEST(BusLine, APortNobodyReadsDoesNotBlockTheLine) {
    BusProcess bus({"--ports", "4", "--line", "921600,N,8,1"});
    ASSERT_TRUE(bus.Started()) << bus.Error();
    Clients clients({bus.Ports()[0], bus.Ports()[1], bus.Ports()[2]}); // COM4 never opened
    ASSERT_TRUE(clients.Ok());
    poll(nullptr, 0, 50);
    const std::size_t total = 100000;
    const Bytes block(1000, 0xA5);
    std::size_t sent = 0;
    std::size_t got = 0;
    unsigned char sink[4096];
    const int writer = clients.fds[0];
    const int reader = clients.fds[1]; // COM3 (fds[2]) is open and never read
    for (int idle = 0; got < total && idle < 100;) {
        pollfd p[2] = {{writer, static_cast<short>(sent < total ? POLLOUT : 0), 0},
                       {reader, POLLIN, 0}};
        if (poll(p, 2, 100) <= 0) {
            ++idle;
            continue;
        }
        if ((p[0].revents & POLLOUT) != 0)
            sent += static_cast<std::size_t>(
                std::max<ssize_t>(0, write(writer, block.data(), std::min(block.size(), total - sent))));
        if ((p[1].revents & POLLIN) != 0)
            got += static_cast<std::size_t>(std::max<ssize_t>(0, read(reader, sink, sizeof sink)));
    }
    EXPECT_EQ(sent, total);
    EXPECT_EQ(got, total);
}

TEST(BusLine, AClientThatClosesAndOpensAgainStillHearsTheLine) {
    BusProcess bus({"--ports", "2"});
    ASSERT_TRUE(bus.Started()) << bus.Error();
    const int writer = OpenPort(bus.Ports()[0]);
    ASSERT_GE(writer, 0);
    const Bytes frame = {0x02, 0x06, 0x00, 0x10, 0x12, 0x34, 0x84, 0xBD};
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        const int reader = OpenPort(bus.Ports()[1]);
        ASSERT_GE(reader, 0);
        poll(nullptr, 0, 50);
        ASSERT_TRUE(WriteAll(writer, frame));
        EXPECT_EQ(ReadBytes(reader, frame.size(), kWaitMs), frame);
        close(reader);
        // While it is closed the port hears nothing, so nothing old waits for it.
        ASSERT_TRUE(WriteAll(writer, {0xEE, 0xEE}));
        poll(nullptr, 0, 50);
    }
    close(writer);
}

// CPU seconds a process has used, user and system, from /proc/PID/stat; -1 if unreadable.
double CpuSeconds(int pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    const auto close = text.rfind(')'); // the program's name may hold blanks
    if (close == std::string::npos)
        return -1;
    std::istringstream fields(text.substr(close + 2));
    std::string skip;
    for (int i = 3; i < 14; ++i) // state .. cmajflt
        fields >> skip;
    long user = 0;
    long system = 0;
    fields >> user >> system;
    return static_cast<double>(user + system) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

// A client that hangs up with two seconds of its bytes still to go out: they all go out,
// as a port's close waits for its transmitter, and the bus notes the hang-up once and waits
// on the line, rather than being woken by it again and again.
TEST(BusLine, AClientThatHangsUpWithBytesQueuedLeavesTheBusIdle) {
    BusProcess bus({"--ports", "2"});
    ASSERT_TRUE(bus.Started()) << bus.Error();
    Clients reader({bus.Ports()[1]});
    const int writer = OpenPort(bus.Ports()[0]);
    ASSERT_TRUE(reader.Ok() && writer >= 0);
    poll(nullptr, 0, 50);
    ASSERT_TRUE(WriteAll(writer, Bytes(2000, 0x33))); // 2 s at 9600
    poll(nullptr, 0, 100); // the bus has taken what it queues ahead of the line
    close(writer);
    const double before = CpuSeconds(bus.Pid());
    poll(nullptr, 0, 1000);
    const double used = CpuSeconds(bus.Pid()) - before;
    ASSERT_GE(before, 0);
    // A loop woken by the hang-up spins for the whole second; pacing ~1,000 bytes costs
    // a few milliseconds.
    EXPECT_LT(used, 0.3) << "CPU seconds in one second of line";
    EXPECT_EQ(ReadBytes(reader.fds[0], 2000, 2 * kWaitMs).size(), 2000u);
}

} // namespace
} // namespace bus_test
