// How ravelin-bus ends: the end of its standard input, SIGTERM or SIGINT, each with exit
// status 0 and its pseudo-terminals gone; bad usage, and the help it points to.
#include "tests/bus/bus_process.h"
#include "tests/support/text_columns.h"

#include <csignal>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

namespace bus_test {
namespace {

struct StopCase {
    const char* name;
    int signal; // 0: close its standard input
};

TEST(BusStop, EndsCleanlyAndLeavesNoPseudoTerminal) {
    const StopCase cases[] = {{"stdin closed", 0}, {"SIGTERM", SIGTERM}, {"SIGINT", SIGINT}};
    for (const StopCase& c : cases) {
        SCOPED_TRACE(c.name);
        BusProcess bus({"--ports", "3"});
        ASSERT_TRUE(bus.Started()) << bus.Error();
        std::vector<int> clients;
        for (const std::string& path : bus.Ports())
            clients.push_back(OpenPort(path));
        if (c.signal == 0)
            bus.CloseStdin();
        else
            bus.Signal(c.signal);
        const int status = bus.WaitExit(kWaitMs);
        ASSERT_NE(status, -1) << "ravelin-bus still runs";
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
        // Every master end closed: each client's line has hung up.
        for (std::size_t i = 0; i < clients.size(); ++i) {
            ASSERT_GE(clients[i], 0);
            pollfd p{clients[i], POLLIN, 0};
            EXPECT_EQ(poll(&p, 1, 1000), 1);
            EXPECT_NE(p.revents & POLLHUP, 0) << bus.Ports()[i];
            close(clients[i]);
        }
    }
}

TEST(BusStop, BadUsageExits64WithoutMakingPorts) {
    const std::vector<std::vector<std::string>> cases = {
        {"--ports", "1"},        {"--ports", "33"},   {"--ports"},
        {"--line", "9600,X,8,1"}, {"--chunk-ms", "0"}, {"--chunk-ms", "5ms"},
        {"--frobnicate"},        {"--chunk-ports", "1"}, {"--chunk-ms", "16", "--chunk-ports", "4"},
        {"--chunk-ms", "16", "--chunk-ports", "1,x"},
    };
    for (const auto& args : cases) {
        SCOPED_TRACE(args[0] + (args.size() > 1 ? " " + args[1] : ""));
        const ToolResult r = RunTool(BUS_PATH, args);
        EXPECT_EQ(r.status, 64) << r.out;
        EXPECT_EQ(r.out.find("RAVELIN_COM"), std::string::npos) << r.out;
        EXPECT_NE(r.out.find("(see --help)"), std::string::npos) << r.out;
    }
}

// The help an 80-column terminal shows whole, as ravelin-cli's and the console's are.
TEST(BusStop, HelpExitsZeroAndFitsEightyColumns) {
    const ToolResult r = RunTool(BUS_PATH, {"--help"});
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_EQ(r.out.rfind("Usage: ravelin-bus ", 0), 0u) << r.out;
    EXPECT_EQ(ravelin_test::LinesWiderThan(r.out, 80), std::vector<std::string>{});
}

} // namespace
} // namespace bus_test
