// The console (offscreen) as master on the bus, with three controllers (station 1, station 2
// answering exceptions, a silent station 3), and ravelin-cli monitor on a port of its own:
// each transaction the monitor prints has the request, the response and the verdict the
// console shows, one by one.
#include "tests/bus/bus_process.h"
#include "tests/bus/monitor_process.h"
#include "tests/support/console_driver.h"
#include "tests/support/plcsim_process.h"
#include "tests/support/scoped_env.h"

#include <gtest/gtest.h>
#include <memory>
#include <poll.h>
#include <string>

namespace {

constexpr const char* kLine = "1200,N,8,1";

std::string PortOf(const bus_test::BusProcess& bus, std::size_t index) {
    return index < bus.Ports().size() ? bus.Ports()[index] : "/dev/null/no-bus";
}

plcsim_test::PlcsimProcess Station(const bus_test::BusProcess& bus, int station,
                                   std::vector<std::string> more) {
    std::vector<std::string> args{"--device", PortOf(bus, static_cast<std::size_t>(station)),
                                  "--address", std::to_string(station), "--line", kLine};
    args.insert(args.end(), more.begin(), more.end());
    return plcsim_test::PlcsimProcess(args, false, false);
}

// The console's hex fields end each byte with a blank; the monitor's JSON has none after
// the last.
std::string Trimmed(std::string text) {
    while (!text.empty() && text.back() == ' ')
        text.pop_back();
    return text;
}

// The bus (COM1 the console, COM2..COM4 the stations, COM5 the monitor), before the console.
struct BusWithThreeStations {
    bus_test::BusProcess bus_{{"--ports", "5", "--log", "--line", kLine}};
    plcsim_test::PlcsimProcess one_ = Station(bus_, 1, {});
    plcsim_test::PlcsimProcess two_ = Station(bus_, 2, {"--exception", "5"});
    plcsim_test::PlcsimProcess three_ = Station(bus_, 3, {"--silent"});
    ravelin_test::ScopedEnv env_{"RAVELIN_COM1", PortOf(bus_, 0)};
};

class ConsoleBesideMonitor : public ::testing::Test,
                             protected BusWithThreeStations,
                             protected ravelin_test::ConsoleDriver {
protected:
    ConsoleBesideMonitor() : ravelin_test::ConsoleDriver(std::chrono::milliseconds(500)) {}

    void SetUp() override {
        ASSERT_TRUE(bus_.Started()) << bus_.Error();
        for (const auto* sim : {&one_, &two_, &three_})
            ASSERT_TRUE(sim->Started()) << sim->Error();
        selectItem(IDC_BAUD, 0); // 1200
        click(IDC_OPEN_PORT);
        ASSERT_TRUE(dlg_.comm().GetPortOpen()) << (boxes_.empty() ? "" : boxes_.front());
    }

    // What the console showed of its last transaction, as the monitor names it.
    std::string Shown() {
        const std::string info = text(IDC_INFO);
        return "request=" + Trimmed(text(IDC_REQUEST)) + " response=" +
               Trimmed(text(IDC_RESPONSE)) + " verdict=" + info.substr(0, info.find("\r\n"));
    }

    bus_test::Scratch scratch_;
};

TEST_F(ConsoleBesideMonitor, EachTransactionAsTheConsoleShowsIt) {
    bus_test::Monitor monitor({"-p", PortOf(bus_, 4), "-s", kLine, "monitor", "--json"},
                              scratch_);
    ASSERT_TRUE(monitor.Listening()) << monitor.Err();
    struct Step {
        const char* station;
        int command; // the button
        const char* address;
        const char* countOrData;
    };
    const Step steps[] = {
        {"1", IDC_READ_REGISTER, "10", "2"}, {"2", IDC_READ_REGISTER, "5", "1"},
        {"3", IDC_READ_REGISTER, "0", "1"},  {"1", IDC_WRITE_REGISTER, "1", "55"},
        {"1", IDC_READ_COIL, "0", "8"},
    };
    std::vector<std::string> shown;
    for (const Step& s : steps) {
        poll(nullptr, 0, 50); // more than 3.5 characters of silence after the last frame
        setText(IDC_PLC_ADDR, s.station);
        const bool write = s.command == IDC_WRITE_REGISTER;
        setText(write ? IDC_WRITE_ADDR : IDC_READ_ADDR, s.address);
        setText(write ? IDC_WRITE_DATA : IDC_READ_COUNT, s.countOrData);
        click(s.command);
        shown.push_back(Shown());
    }
    poll(nullptr, 0, 200);
    monitor.Stop();
    const std::vector<std::string> watched = bus_test::Lines(monitor.Out(), "\"request\"");
    ASSERT_EQ(watched.size(), shown.size()) << monitor.Out();
    for (std::size_t k = 0; k < shown.size(); ++k) {
        SCOPED_TRACE("transaction " + std::to_string(k + 1));
        const std::string& w = watched[k];
        EXPECT_EQ("request=" + bus_test::Member(w, "request") + " response=" +
                      bus_test::Member(w, "response") + " verdict=" +
                      bus_test::Member(w, "verdict"),
                  shown[k]);
    }
    EXPECT_NE(shown[1].find("Function returns an Error Code!"), std::string::npos) << shown[1];
    EXPECT_NE(shown[2].find("Error! No Respond!"), std::string::npos) << shown[2];
    const std::string log = bus_.StderrUntil("COM5 sent", 200);
    EXPECT_EQ(log.find("COM5 sent"), std::string::npos) << log;
}

} // namespace
