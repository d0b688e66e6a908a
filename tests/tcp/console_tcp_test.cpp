// The console with COM1 leading to a serial device server (RAVELIN_COM1=tcp:...) on
// 127.0.0.1, plcsim's pty behind it: Open says the settings are the server's, a command goes
// through with its frames, a dropped connection closes the port as a pulled adapter does; the
// journal of a lost connection.
#include "journal/journal.h"
#include "tests/support/console_driver.h"
#include "tests/support/line_peer.h"
#include "tests/support/plcsim_process.h"
#include "tests/support/tcp_bridge.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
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

// --echo has nothing to take off a network line: Open says so, and a single write's reply
// (which is its request) is the reply, not an echo.
TEST_F(ConsoleOverTcp, EchoDoesNotApply) {
    dlg_.setLineEchoes(true);
    openPort();
    EXPECT_CONTAINS(text(IDC_INFO), "COM1 (" + device() +
                                        "): --echo does not apply: the echo of the serial side "
                                        "is the device server's own; nothing is taken off the "
                                        "replies\r\n");
    setText(IDC_WRITE_DATA, "1234");
    click(IDC_WRITE_REGISTER);
    EXPECT_EQ(text(IDC_RESPONSE), "01 06 00 00 12 34 84 BD ");
    EXPECT_EQ(text(IDC_INFO), "Correct!\r\n");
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

// A device server in front of a scripted device on a pty, named by COM1; a base before the
// console.
struct ScriptedServerLine {
    ScriptedServerLine() : bridge(pty.slavePath()), env("RAVELIN_COM1", "tcp:" + bridge.address()) {}
    ravelin_test::PtyPair pty;
    ravelin_test::TcpBridge bridge;
    ravelin_test::ScopedEnv env;
};

// The journal of a connection lost while idle and during the wait: a request that went out is
// a transaction line, then the loss's error, then the close.
class ConsoleOverTcpJournal : public ::testing::Test,
                              protected ScriptedServerLine,
                              protected ravelin_test::ConsoleDriver {
protected:
    // The console's own wait: the request crosses the server's thread to the device first.
    ConsoleOverTcpJournal()
        : journal_({journal::Place::Kind::File, dir_.filePath("journal.jsonl").toStdString()},
                   "console") {
        dlg_.setJournal(&journal_);
    }

    // "open", "close", "error", or a transaction's status, line by line.
    std::vector<std::string> kinds() {
        QFile file(dir_.filePath("journal.jsonl"));
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        std::vector<std::string> kinds;
        for (const QByteArray& text : file.readAll().split('\n')) {
            if (text.isEmpty())
                continue;
            lines_.push_back(QJsonDocument::fromJson(text).object());
            const QJsonObject& line = lines_.back();
            kinds.push_back(line.contains("event")   ? line["event"].toString().toStdString()
                            : line.contains("error") ? std::string("error")
                                                     : line["status"].toString().toStdString());
        }
        return kinds;
    }

    QTemporaryDir dir_;
    journal::Journal journal_;
    std::vector<QJsonObject> lines_;
};

TEST_F(ConsoleOverTcpJournal, ADropWhileIdleIsTheErrorThenTheClose) {
    openPort();
    bridge.dropConnection();
    ravelin_test::RunEventsUntil([this] { return !dlg_.comm().GetPortOpen(); });
    const std::vector<std::string> boxes = takeBoxes();
    ASSERT_EQ(boxes.size(), 1U);
    ASSERT_EQ(kinds(), (std::vector<std::string>{"open", "error", "close"}));
    EXPECT_EQ(lines_[1]["error"].toString().toStdString(), boxes[0]);
    EXPECT_EQ(lines_[2]["device"], lines_[0]["device"]);
}

TEST_F(ConsoleOverTcpJournal, AResetDuringTheWaitIsTheRequestThenTheErrorThenTheClose) {
    openPort();
    LinePeer device(pty, [this](const Bytes&) {
        bridge.resetConnection(); // the write went out; its reply never comes back
        return PeerAnswer{};
    });
    click(IDC_WRITE_REGISTER);
    const std::vector<std::string> boxes = takeBoxes();
    ASSERT_EQ(boxes.size(), 1U);
    EXPECT_CONTAINS(boxes[0], "the server reset the connection");
    ASSERT_EQ(device.requests().size(), 1U);
    ASSERT_EQ(kinds(), (std::vector<std::string>{"open", "port_error", "error", "close"}));
    EXPECT_EQ(lines_[1]["command"].toString(), "Write register");
    EXPECT_EQ(lines_[1]["request"].toString(), "01 06 00 00 12 34 84 BD");
    EXPECT_EQ(lines_[2]["error"].toString().toStdString(), boxes[0]);
    EXPECT_FALSE(dlg_.comm().GetPortOpen());
}

} // namespace
