// ravelin-cli monitor on a third port of the simulated bus, beside ravelin-cli as master and
// three controllers (station 1, station 2 answering exceptions, a silent station 3): its
// transactions equal the master's journal, transaction by transaction, on a plain line, on
// one that delivers in 16 ms chunks and on one that echoes; a collision, garbage before a
// good frame, the capture through tshark; and in every case the bus's log shows that the
// monitor's port sent nothing.
#include "tests/bus/bus_process.h"
#include "tests/bus/monitor_process.h"
#include "tests/support/named_rows.h"
#include "tests/support/plcsim_process.h"
#include "tests/support/pty_pair.h"

#include <gtest/gtest.h>

#include <memory>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

namespace bus_test {
namespace {

using plcsim_test::PlcsimProcess;
using ravelin_test::PrintTo;

constexpr const char* kLine = "19200,N,8,1";

struct Master {
    const char* name;
    std::vector<std::string> args;
};

// Every function, an exception, a silent station, a broadcast, and a station that is none.
const std::vector<Master> kCommands = {
    {"ReadRegisters", {"-a", "1", "read-registers", "0", "4"}},
    {"Exception", {"-a", "2", "read-registers", "5", "2"}},
    {"Silent", {"-a", "3", "read-registers", "0", "2"}},
    {"ReadCoils", {"-a", "1", "read-coils", "0", "10"}},
    {"ReadInputs", {"-a", "1", "read-inputs", "0", "8"}},
    {"ReadInputRegisters", {"-a", "2", "read-input-registers", "0", "2"}},
    {"WriteRegister", {"-a", "1", "write-register", "1", "55"}},
    {"WriteRegisters", {"-a", "2", "write-registers", "0", "1,2,3"}},
    {"WriteCoil", {"-a", "1", "write-coil", "3", "on"}},
    {"WriteCoils", {"-a", "2", "write-coils", "0", "1,0,1"}},
    {"ExceptionOnAWrite", {"-a", "2", "write-register", "5", "1"}},
    {"Broadcast", {"--yes", "-a", "0", "write-register", "10", "7"}},
    // The bus takes a port's bytes while a client has it open: those of a run that ends at
    // once after its broadcast go out with the next run's request, and the controllers take
    // the two for one frame. Monitor and master see the same.
    {"AfterTheBroadcast", {"-a", "1", "read-registers", "0", "1"}},
};

class BusMonitor : public ::testing::Test {
protected:
    // The bus with `extra` options: COM1 the master, COM2..COM4 the stations, COM5 the
    // monitor.
    void Start(const std::vector<std::string>& extra, const std::string& line = kLine) {
        line_ = line;
        std::vector<std::string> args{"--ports", "5", "--log", "--line", line};
        args.insert(args.end(), extra.begin(), extra.end());
        bus_ = std::make_unique<BusProcess>(args);
        ASSERT_TRUE(bus_->Started()) << bus_->Error();
        const std::vector<std::vector<std::string>> stations = {
            {"--address", "1"}, {"--address", "2", "--exception", "5"},
            {"--address", "3", "--silent"}};
        for (std::size_t k = 0; k < stations.size(); ++k) {
            std::vector<std::string> sim{"--device", bus_->Ports()[k + 1], "--line", line};
            sim.insert(sim.end(), stations[k].begin(), stations[k].end());
            sims_.push_back(std::make_unique<PlcsimProcess>(sim, false, false));
            ASSERT_TRUE(sims_.back()->Started()) << sims_.back()->Error();
        }
        bus_->StderrUntil("COM4 opened", kWaitMs);
    }

    std::unique_ptr<Monitor> Listen(std::vector<std::string> extra = {}) {
        std::vector<std::string> args{"-p", bus_->Ports()[4], "-s", line_, "monitor", "--json"};
        args.insert(args.end(), extra.begin(), extra.end());
        auto monitor = std::make_unique<Monitor>(args, scratch_);
        EXPECT_TRUE(monitor->Listening()) << monitor->Err();
        bus_->StderrUntil("COM5 opened", kWaitMs);
        return monitor;
    }

    // One master run, its transactions in the journal. Every controller frames by the silence
    // after the last frame, so the master first leaves it (a new process can be quicker).
    ToolResult Cli(std::vector<std::string> args, bool echo = false) {
        poll(nullptr, 0, 20);
        std::vector<std::string> all{"-p", bus_->Ports()[0], "-s",        line_,
                                     "-w", "1000",           "--journal", scratch_ / "journal.jsonl"};
        if (echo)
            all.push_back("--echo");
        all.insert(all.end(), args.begin(), args.end());
        return RunTool(CLI_PATH, all);
    }

    std::vector<std::string> Journal() const {
        return Lines(ReadAll(scratch_ / "journal.jsonl"), "\"request\"");
    }

    // Nothing the monitor's port wrote reached the line.
    void ExpectTheMonitorSentNothing() {
        const std::string log = bus_->StderrUntil("COM5 sent", 200);
        EXPECT_EQ(log.find("COM5 sent"), std::string::npos) << log;
    }

    void ExpectTheSameTransactions(const std::string& monitorOut) {
        const std::vector<std::string> master = Journal();
        const std::vector<std::string> watched = Lines(monitorOut, "\"request\"");
        ASSERT_EQ(watched.size(), master.size()) << monitorOut;
        for (std::size_t k = 0; k < master.size(); ++k) {
            SCOPED_TRACE("transaction " + std::to_string(k + 1) + ": " + master[k]);
            EXPECT_EQ(Essence(watched[k]), Essence(master[k]));
        }
    }

    Scratch scratch_;
    std::string line_ = kLine;
    std::unique_ptr<BusProcess> bus_;
    std::vector<std::unique_ptr<PlcsimProcess>> sims_;
};

// With --echo every writer hears itself, the controllers too: plcsim then answers its own
// replies that read as requests (a write's echo, an exception) and the line never rests. The
// echoing rows therefore ask reads only, whose replies no controller takes for a request.
struct LineRow {
    const char* name;
    std::vector<std::string> bus; // the bus's options
    bool echo;                    // the master takes its echo off, and asks reads only
};

bool OnlyReads(const Master& command) {
    const std::string name = command.name;
    return name.rfind("Read", 0) == 0 || name == "Silent"; // no exception either
}

const LineRow kLines[] = {
    {"Plain", {}, false},
    {"ChunksOf16Ms", {"--chunk-ms", "16", "--chunk-ports", "1,5"}, false},
    {"Echo", {"--echo"}, true},
    {"EchoInChunks", {"--echo", "--chunk-ms", "16", "--chunk-ports", "1,5"}, true},
};

class MonitorBeside : public BusMonitor, public ::testing::WithParamInterface<LineRow> {};

TEST_P(MonitorBeside, TheMastersJournalTransactionByTransaction) {
    Start(GetParam().bus);
    auto monitor = Listen();
    for (const Master& command : kCommands) {
        if (GetParam().echo && !OnlyReads(command))
            continue;
        SCOPED_TRACE(command.name);
        const ToolResult r = Cli(command.args, GetParam().echo);
        EXPECT_NE(r.status, 64) << r.out;
    }
    poll(nullptr, 0, 100);
    EXPECT_EQ(monitor->Stop(), 128 + SIGTERM);
    ExpectTheSameTransactions(monitor->Out());
    EXPECT_EQ(Lines(monitor->Out(), "\"noise\"").size(), 0u) << monitor->Out();
    const std::string summary = monitor->Err();
    for (const char* line : GetParam().echo ? std::vector<const char*>{"station 2: requests 1, "
                                                                       "replies 1\n"}
                                            : std::vector<const char*>{
                                                  "station 2: requests 5, replies 5\n",
                                                  "station 2: exception: 2, correct: 3\n"})
        EXPECT_NE(summary.find(line), std::string::npos) << line << "\n" << summary;
    EXPECT_NE(summary.find("station 3: no_response: 1"), std::string::npos) << summary;
    ExpectTheMonitorSentNothing();
}

INSTANTIATE_TEST_SUITE_P(Lines, MonitorBeside, ::testing::ValuesIn(kLines),
                         ravelin_test::RowName{});

// Both controllers answer the broadcast read of the station address at once: the monitor
// sees the same garbled bytes as the master and names them alike. At 1200 baud a reply lasts
// 64 ms, so the two replies overlap however late the machine's load lets one come.
TEST_F(BusMonitor, ACollisionIsJudgedAsTheMasterJudgesIt) {
    Start({}, "1200,N,8,1");
    auto monitor = Listen();
    sims_.pop_back(); // the silent one is no part of it; two controllers answer
    Cli({"read-plc-address"});
    Cli({"-a", "1", "read-registers", "0", "1"});
    poll(nullptr, 0, 100);
    monitor->Stop();
    ExpectTheSameTransactions(monitor->Out());
    const std::vector<std::string> watched = Lines(monitor->Out(), "\"request\"");
    ASSERT_EQ(watched.size(), 2u);
    EXPECT_NE(Member(watched[0], "status"), "correct") << watched[0];
    EXPECT_EQ(Member(watched[1], "status"), "correct") << watched[1];
    EXPECT_NE(bus_->StderrUntil("collision", kWaitMs).find("collision"), std::string::npos);
    ExpectTheMonitorSentNothing();
}

// Garbage on the line, then a transaction: the garbage is said as noise, and the monitor is
// back in step at the next good frame.
TEST_F(BusMonitor, GarbageThenAGoodFrame) {
    Start({});
    auto monitor = Listen();
    const int fd = OpenPort(bus_->Ports()[0]);
    ASSERT_GE(fd, 0);
    const unsigned char garbage[] = {0x01, 0x03, 0x04, 0xFF, 0x55, 0xAA, 0x10, 0x03, 0x00,
                                     0x00, 0x02, 0xFE, 0xFF, 0x00, 0x01, 0x10, 0x42};
    ASSERT_EQ(write(fd, garbage, sizeof garbage), static_cast<ssize_t>(sizeof garbage));
    poll(nullptr, 0, 50);
    close(fd);
    Cli({"-a", "1", "read-registers", "0", "2"});
    poll(nullptr, 0, 100);
    monitor->Stop();
    const std::vector<std::string> noise = Lines(monitor->Out(), "\"noise\"");
    ASSERT_FALSE(noise.empty()) << monitor->Out();
    std::string said;
    for (const std::string& line : noise)
        said += (said.empty() ? "" : " ") + Member(line, "noise");
    EXPECT_EQ(said, "01 03 04 FF 55 AA 10 03 00 00 02 FE FF 00 01 10 42");
    ExpectTheSameTransactions(monitor->Out());
    ExpectTheMonitorSentNothing();
}

// The capture of every function through Debian's tshark: every frame is Modbus RTU, none is
// malformed, and with the one setting each is told a query or a response.
TEST_F(BusMonitor, TheCaptureDecodesInTshark) {
    if (system("command -v tshark > /dev/null 2>&1") != 0)
        GTEST_SKIP() << "tshark is not installed (Debian's tshark; scripts/deps.sh --test)";
    Start({});
    auto monitor = Listen({"--pcap", scratch_ / "capture.pcap"});
    for (const Master& command : kCommands)
        Cli(command.args);
    poll(nullptr, 0, 100);
    monitor->Stop();
    const std::string out = scratch_ / "tshark.out";
    const std::string command = "tshark -n -r '" + scratch_ / "capture.pcap" +
                                "' -o mbrtu.tcp.port:502 -T fields -E separator='|' "
                                "-e _ws.col.Protocol -e _ws.col.Info -e _ws.malformed > '" +
                                out + "' 2>/dev/null";
    ASSERT_EQ(system(command.c_str()), 0);
    const std::vector<std::string> packets = Lines(ReadAll(out), "|");
    // Each transaction's request, and each reply; those of station 0 as data, since the
    // Modbus RTU dissector takes no frame of station 0.
    std::size_t frames = 0;
    std::size_t broadcasts = 0;
    for (const std::string& line : Lines(monitor->Out(), "\"request\"")) {
        const std::size_t n = Member(line, "response").empty() ? 1 : 2;
        (Member(line, "slave") == "0" ? broadcasts : frames) += n;
    }
    EXPECT_EQ(broadcasts, 1u);
    EXPECT_EQ(packets.size(), frames + broadcasts) << ReadAll(out);
    std::string all;
    std::size_t data = 0;
    for (const std::string& p : packets) {
        SCOPED_TRACE(p);
        if (p == "||") { // data
            ++data;
            continue;
        }
        EXPECT_EQ(p.rfind("Modbus RTU|", 0), 0u);
        EXPECT_EQ(p.find("Malformed"), std::string::npos);
        EXPECT_EQ(p.find("Unable to classify"), std::string::npos);
        EXPECT_EQ(p.back(), '|'); // no _ws.malformed
        all += p + "\n";
    }
    EXPECT_EQ(data, broadcasts);
    for (const char* function :
         {"Read Coils", "Read Discrete Inputs", "Read Holding Registers", "Read Input Registers",
          "Write Single Coil", "Write Single Register", "Write Multiple Coils",
          "Write Multiple Registers", "Exception returned"})
        EXPECT_NE(all.find(function), std::string::npos) << function << "\n" << all;
    ExpectTheMonitorSentNothing();
}

// On a pseudo-terminal of its own: garbage, a request with a reply whose CRC is bad and more
// than a frame's worth of bytes that fit no frame after it, then a good transaction. The peer's end
// reads nothing the whole time, and the monitor is back in step at the end.
TEST(MonitorOnAPty, WritesNothingWhateverComes) {
    Scratch scratch;
    ravelin_test::PtyPair pty;
    Monitor monitor({"-p", pty.slavePath(), "monitor", "--json"}, scratch);
    ASSERT_TRUE(monitor.Listening()) << monitor.Err();
    const std::vector<std::vector<std::uint8_t>> bursts = {
        {0xFF, 0x00, 0x55, 0xAA, 0x01, 0x03},
        {0x01, 0x03, 0x00, 0x00, 0x00, 0x02, 0xC4, 0x0B},
        {0x01, 0x03, 0x04, 0x10, 0x00, 0x10, 0x01, 0x00, 0x00},
        std::vector<std::uint8_t>(600, 0xF9),
        {0x01, 0x03, 0x00, 0x00, 0x00, 0x02, 0xC4, 0x0B},
        {0x01, 0x03, 0x04, 0x10, 0x00, 0x10, 0x01, 0x32, 0xF3},
    };
    for (const auto& burst : bursts) {
        pty.writeMaster(burst);
        poll(nullptr, 0, 30); // more than 3.5 characters at 9600 baud
        EXPECT_TRUE(pty.readMaster(1, 0).empty());
    }
    poll(nullptr, 0, 100);
    monitor.Stop();
    EXPECT_TRUE(pty.readMaster(1, 200).empty());
    const std::vector<std::string> watched = Lines(monitor.Out(), "\"request\"");
    ASSERT_EQ(watched.size(), 2u) << monitor.Out();
    // Up to the next request, what came is the reply the master would judge.
    EXPECT_EQ(Member(watched[0], "status"), "crc_error");
    EXPECT_EQ(Member(watched[0], "response").rfind("01 03 04 10 00 10 01 00 00 F9", 0), 0u);
    EXPECT_EQ(Member(watched[1], "status"), "correct");
    const std::vector<std::string> noise = Lines(monitor.Out(), "\"noise\"");
    ASSERT_EQ(noise.size(), 1u) << monitor.Out();
    EXPECT_EQ(Member(noise[0], "noise"), "FF 00 55 AA 01 03");
}

} // namespace
} // namespace bus_test
