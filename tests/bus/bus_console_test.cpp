// The console, unchanged, as master on the bus with two simulated controllers: it reads each
// station, and its broadcast Read PLC Address, which both answer, collides, and Information
// says that more than one device may have answered.
#include "tests/bus/bus_process.h"
#include "tests/support/console_driver.h"
#include "tests/support/plcsim_process.h"
#include "tests/support/scoped_env.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <string>

#define COLON "\xEF\xBC\x9A"

namespace {

// A path that cannot open where the bus did not start, never an unset COM1.
std::string PortOf(const bus_test::BusProcess& bus, std::size_t index) {
    return index < bus.Ports().size() ? bus.Ports()[index] : "/dev/null/no-bus";
}

// The bus, a controller on COM2 (station 1) and on COM3 (station 2), and COM1 for the
// console: a base before the console, so that the line is there when it starts. At 1200
// baud a reply lasts 64 ms, so the two replies to a broadcast overlap however late the
// machine's load lets one controller answer.
struct BusWithTwoStations {
    bus_test::BusProcess bus_{{"--ports", "3", "--line", "1200,N,8,1"}};
    plcsim_test::PlcsimProcess one_{
        {"--device", PortOf(bus_, 1), "--address", "1", "--line", "1200,N,8,1"}, false, false};
    plcsim_test::PlcsimProcess two_{
        {"--device", PortOf(bus_, 2), "--address", "2", "--line", "1200,N,8,1"}, false, false};
    ravelin_test::ScopedEnv env_{"RAVELIN_COM1", PortOf(bus_, 0)};
};

class ConsoleOnBus : public ::testing::Test,
                     protected BusWithTwoStations,
                     protected ravelin_test::ConsoleDriver {
protected:
    void SetUp() override {
        ASSERT_TRUE(bus_.Started()) << bus_.Error();
        ASSERT_TRUE(one_.Started()) << one_.Error();
        ASSERT_TRUE(two_.Started()) << two_.Error();
        selectItem(IDC_BAUD, 0); // 1200
        click(IDC_OPEN_PORT);
        ASSERT_TRUE(dlg_.comm().GetPortOpen()) << (boxes_.empty() ? "" : boxes_.front());
    }
};

TEST_F(ConsoleOnBus, ReadsEachStationAndItsBroadcastCollides) {
    struct Case {
        const char* station;
        const char* request;
    };
    const Case cases[] = {{"1", "01 03 00 10 00 02 C5 CE "}, {"2", "02 03 00 10 00 02 C5 FD "}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.station);
        poll(nullptr, 0, 50); // more than 3.5 characters of silence after the last frame
        setText(IDC_PLC_ADDR, c.station);
        setText(IDC_READ_ADDR, "10");
        setText(IDC_READ_COUNT, "2");
        click(IDC_READ_REGISTER);
        EXPECT_EQ(text(IDC_REQUEST), c.request);
        EXPECT_EQ(text(IDC_INFO), "Correct!\r\n") << "Response: " << text(IDC_RESPONSE);
        EXPECT_EQ(text(IDC_READ_DATA), "R 0010 " COLON "1010\t\r\nR 0011 " COLON "1011\t\r\n");
    }
    poll(nullptr, 0, 50);
    click(IDC_READ_PLC_ADDR);
    EXPECT_EQ(text(IDC_REQUEST), "00 03 4D 00 00 01 92 B7 ");
    EXPECT_NE(text(IDC_INFO), "Correct!\r\n") << "Response: " << text(IDC_RESPONSE);
    EXPECT_FALSE(text(IDC_RESPONSE).empty());
    // Information says what the garbled reply may mean, on a line after the verdict.
    const std::string info = text(IDC_INFO);
    const std::string note = "\r\nMore than one device may have answered: Read PLC Address "
                             "needs a single controller on the line.\r\n";
    ASSERT_GE(info.size(), note.size()) << info;
    EXPECT_EQ(info.substr(info.size() - note.size()), note) << "Response: " << text(IDC_RESPONSE);
    EXPECT_TRUE(boxes_.empty()) << boxes_.front();
}

} // namespace
