// A master and two simulated controllers on one bus: each answers only its own requests,
// and a broadcast both answer collides.
#include "tests/bus/bus_process.h"
#include "tests/support/plcsim_process.h"

#include <gtest/gtest.h>
#include <memory>
#include <poll.h>
#include <regex>

namespace bus_test {
namespace {

using plcsim_test::PlcsimProcess;

class BusStations : public ::testing::Test {
protected:
    void SetUp() override { Start({}); }

    // The bus at `line` with `extra` options, and a controller at the same speed on COM2
    // (station 1) and COM3 (station 2).
    void Start(const std::vector<std::string>& extra, const std::string& line = "9600,N,8,1") {
        std::vector<std::string> args{"--ports", "3", "--log", "--line", line};
        args.insert(args.end(), extra.begin(), extra.end());
        sims_.clear();
        line_ = line;
        bus_ = std::make_unique<BusProcess>(args);
        ASSERT_TRUE(bus_->Started()) << bus_->Error();
        for (int station : {1, 2}) {
            const std::string& port = bus_->Ports()[station];
            sims_.push_back(std::make_unique<PlcsimProcess>(
                std::vector<std::string>{"--device", port, "--address", std::to_string(station),
                                         "--line", line},
                false, false));
            ASSERT_TRUE(sims_.back()->Started()) << sims_.back()->Error();
        }
        bus_->StderrUntil("COM3 opened", kWaitMs);
    }

    // One master transaction. Every controller hears every frame and ends a frame at 3.5
    // characters of silence, so the master first leaves that silence after the last one
    // (a new process can be quicker than 4 ms).
    ToolResult Cli(const std::vector<std::string>& args) {
        poll(nullptr, 0, 20);
        std::vector<std::string> all{"-p", bus_->Ports()[0], "-s", line_, "-w", "1000"};
        all.insert(all.end(), args.begin(), args.end());
        return RunTool(CLI_PATH, all);
    }

    std::unique_ptr<BusProcess> bus_;
    std::vector<std::unique_ptr<PlcsimProcess>> sims_;
    std::string line_;
};

// The master's adapter delivers in 16 ms chunks; the controllers' UARTs get each byte as
// it comes, so they frame every request whole and every read is answered.
TEST_F(BusStations, AMasterOnAChunkedPortGetsEveryReply) {
    Start({"--chunk-ms", "16", "--chunk-ports", "1"});
    for (int round = 0; round < 10; ++round) {
        const char* station = round % 2 == 0 ? "1" : "2";
        SCOPED_TRACE(std::string("round ") + std::to_string(round) + ", station " + station);
        const ToolResult r = Cli({"-a", station, "read-registers", "0", "4"});
        EXPECT_EQ(r.status, 0) << r.out;
        EXPECT_NE(r.out.find("Correct!"), std::string::npos) << r.out;
    }
}

TEST_F(BusStations, EachControllerAnswersOnlyItsOwnStation) {
    struct Case {
        const char* station;
        const char* response; // the reply of that station alone
    };
    const Case cases[] = {
        {"1", "response: 01 03 04 10 00 10 01 32 F3"},
        {"2", "response: 02 03 04 10 00 10 01 01 F3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.station);
        const ToolResult r = Cli({"-a", c.station, "read-registers", "0", "2"});
        EXPECT_EQ(r.status, 0) << r.out;
        EXPECT_NE(r.out.find(c.response), std::string::npos) << r.out;
        EXPECT_NE(r.out.find("Correct!"), std::string::npos) << r.out;
    }
    const ToolResult none = Cli({"-a", "3", "read-registers", "0", "2"});
    EXPECT_NE(none.out.find("Error! No Respond!"), std::string::npos) << none.out;
    EXPECT_EQ(bus_->StderrUntil("collision", 200).find("collision"), std::string::npos);
}

// One master run asks both stations in turn: each controller frames its request whole, as the
// master leaves 3.5 characters of silence after a reply before the next request. At 1200 baud
// those are 29 ms, longer than the machine's load keeps a controller from reading.
TEST_F(BusStations, AListOfBothStationsGetsACorrectReplyFromEach) {
    Start({}, "1200,N,8,1");
    for (const char* poll : {"", "20"}) {
        SCOPED_TRACE(std::string("poll ") + poll);
        std::vector<std::string> args{"-a", "1,2", "read-registers", "0", "2"};
        if (*poll != 0)
            args.insert(args.end(), {"--poll", poll, "--count", "5"});
        const ToolResult r = Cli(args);
        EXPECT_EQ(r.status, 0) << r.out;
        EXPECT_EQ(r.out.find("No Respond"), std::string::npos) << r.out;
        if (*poll == 0) {
            EXPECT_NE(r.out.find("station 1:\n"), std::string::npos) << r.out;
            EXPECT_NE(r.out.find("station 2:\n"), std::string::npos) << r.out;
            const std::size_t first = r.out.find("Correct!");
            ASSERT_NE(first, std::string::npos) << r.out;
            EXPECT_NE(r.out.find("Correct!", first + 1), std::string::npos) << r.out;
        } else {
            EXPECT_NE(r.out.find("station 1: correct: 5\n"), std::string::npos) << r.out;
            EXPECT_NE(r.out.find("station 2: correct: 5\n"), std::string::npos) << r.out;
        }
    }
    EXPECT_EQ(bus_->StderrUntil("collision", 200).find("collision"), std::string::npos);
}

// At 1200 baud a reply lasts 64 ms: however late the machine's load lets one controller
// answer, the two replies overlap.
TEST_F(BusStations, ABroadcastReadOfTheAddressWithTwoControllersCollides) {
    Start({}, "1200,N,8,1");
    const ToolResult r = Cli({"read-plc-address"});
    EXPECT_NE(r.status, 0) << r.out;
    EXPECT_EQ(r.out.find("Correct!"), std::string::npos) << r.out;
    EXPECT_TRUE(r.out.find("CRC checksum error!") != std::string::npos ||
                r.out.find("Error!") != std::string::npos)
        << r.out;
    const std::string log = bus_->StderrUntil("collision", kWaitMs);
    EXPECT_TRUE(std::regex_search(log, std::regex(R"((^|\n)\d+\.\d{6} collision COM2\+COM3: \d+ characters garbled: )")))
        << log;
}

} // namespace
} // namespace bus_test
