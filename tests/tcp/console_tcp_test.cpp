// The console with COM1 leading to a serial device server (RAVELIN_COM1=tcp:...) on
// 127.0.0.1, plcsim's pty behind it: Open says the settings are the server's, a command goes
// through with its frames, a dropped connection closes the port as a pulled adapter does.
#include "tests/support/console_driver.h"
#include "tests/support/plcsim_process.h"
#include "tests/support/tcp_bridge.h"

#include <gtest/gtest.h>

namespace {

// plcsim and the device server in front of it, named by COM1: a base before the console.
struct ServerLine {
    ServerLine() : bridge(Device(plcsim)), env("RAVELIN_COM1", "tcp:" + bridge.address()) {}
    static std::string Device(const plcsim_test::PlcsimProcess& p) {
        return p.devicePath().empty() ? "/dev/null/no-plcsim" : p.devicePath();
    }
    plcsim_test::PlcsimProcess plcsim{{}, false, false};
    ravelin_test::TcpBridge bridge;
    ravelin_test::ScopedEnv env;
};

// The console's own reply wait: the reply crosses the server's thread and plcsim's process,
// which a loaded machine may hold up for longer than a pty peer.
class ConsoleOverTcp : public ::testing::Test,
                       protected ServerLine,
                       protected ravelin_test::ConsoleDriver {
protected:
    std::string device() const { return "tcp:" + bridge.address(); }
};

TEST_F(ConsoleOverTcp, OpenSaysTheSettingsAreTheServers) {
    openPort();
    const std::string info = text(IDC_INFO);
    EXPECT_CONTAINS(info, "COM1 = " + device());
    EXPECT_CONTAINS(info, "COM1 (" + device() +
                              "): the line settings are the server's own; none are applied here");
}

TEST_F(ConsoleOverTcp, ReadRegisterGoesThroughTheServer) {
    openPort();
    click(IDC_READ_REGISTER);
    EXPECT_EQ(text(IDC_REQUEST), "01 03 00 00 00 01 84 0A ");
    EXPECT_EQ(text(IDC_RESPONSE), "01 03 02 10 00 B5 84 ");
    EXPECT_EQ(text(IDC_INFO), "Correct!\r\n");
    EXPECT_EQ(bridge.toDevice(), (std::vector<std::uint8_t>{0x01, 0x03, 0x00, 0x00, 0x00, 0x01, 0x84, 0x0A}));
}

TEST_F(ConsoleOverTcp, ADroppedConnectionClosesThePort) {
    openPort();
    bridge.dropConnection();
    ravelin_test::RunEventsUntil([this] { return !dlg_.comm().GetPortOpen(); });
    EXPECT_FALSE(dlg_.comm().GetPortOpen());
    EXPECT_FALSE(dlg_.isItemEnabled(IDC_READ_REGISTER));
    const std::vector<std::string> boxes = takeBoxes();
    ASSERT_EQ(boxes.size(), 1U);
    EXPECT_CONTAINS(boxes[0], "COM1 (" + device() + ")");
    EXPECT_CONTAINS(boxes[0], "the server closed the connection");
    openPort(); // the server takes the next connection
    click(IDC_READ_REGISTER);
    EXPECT_EQ(text(IDC_INFO), "Correct!\r\n");
    EXPECT_EQ(bridge.connections(), 2);
}

} // namespace
