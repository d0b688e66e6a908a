// The journal of a device that vanishes, on the real console: a request that went out before
// the loss is a transaction line of its own ("port_error"), then comes the loss's error line
// (the message the console showed), then the port's close; a loss with no request out is the
// error, then the close.
#include "journal/journal.h"
#include "tests/faults/console_on_pty.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

namespace {

class DeviceLossJournal : public ConsoleOnPty {
protected:
    DeviceLossJournal()
        : journal_({journal::Place::Kind::File, dir_.filePath("journal.jsonl").toStdString()},
                   "console") {
        dlg_.setJournal(&journal_);
    }

    // The lines written since the last call.
    std::vector<QJsonObject> newLines() {
        QFile file(dir_.filePath("journal.jsonl"));
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        std::vector<QJsonObject> lines;
        for (const QByteArray& line : file.readAll().split('\n'))
            if (!line.isEmpty())
                lines.push_back(QJsonDocument::fromJson(line).object());
        lines.erase(lines.begin(), lines.begin() + static_cast<std::ptrdiff_t>(read_));
        read_ += lines.size();
        return lines;
    }

    // "open", "close", "error", or a transaction's status.
    static std::vector<std::string> Kinds(const std::vector<QJsonObject>& lines) {
        std::vector<std::string> kinds;
        for (const QJsonObject& line : lines)
            kinds.push_back(line.contains("event")   ? line["event"].toString().toStdString()
                            : line.contains("error") ? std::string("error")
                                                     : line["status"].toString().toStdString());
        return kinds;
    }

    // The error line says what the one message box said, and the close names the opened device.
    void expectErrorThenClose(const std::vector<QJsonObject>& lines, const std::string& device) {
        const std::vector<std::string> boxes = takeBoxes();
        ASSERT_EQ(boxes.size(), 1U);
        ASSERT_GE(lines.size(), 2U);
        EXPECT_EQ(lines[lines.size() - 2]["error"].toString().toStdString(), boxes[0]);
        EXPECT_EQ(lines.back()["device"].toString().toStdString(), device);
    }

    QTemporaryDir dir_;
    journal::Journal journal_;
    std::size_t read_ = 0;
};

TEST_F(DeviceLossJournal, DuringTheWaitTheRequestIsALineThenTheErrorThenTheClose) {
    for (const Command& command : kCommands) {
        SCOPED_TRACE(command.name);
        openPort();
        const std::string device = pty().slavePath();
        // The device takes the request and is gone while the console sleeps.
        EXPECT_EQ(exchange(command.button, PeerAnswer{{}, true}), Frame(command.request));
        const std::vector<QJsonObject> lines = newLines();
        ASSERT_EQ(Kinds(lines), (std::vector<std::string>{"open", "port_error", "error", "close"}));
        const QJsonObject& sent = lines[1];
        EXPECT_EQ(sent["command"].toString().toStdString(), text(command.button));
        EXPECT_EQ(sent["request"].toString().toStdString(), command.request);
        EXPECT_EQ(sent["response"].toString(), "");
        EXPECT_EQ(sent["verdict"].toString(), "The port was lost before the reply was complete!");
        EXPECT_EQ(sent["device"].toString().toStdString(), device);
        expectErrorThenClose(lines, device);
        plugNewDevice();
    }
}

// Whether the event loop noticed the hang-up first or a press found it (its request never
// went out), the error and then the close.
TEST_F(DeviceLossJournal, WhileIdleTheErrorThenTheClose) {
    for (const bool eventLoopRuns : {true, false}) {
        SCOPED_TRACE(eventLoopRuns ? "after events" : "at a press");
        openPort();
        const std::string device = pty().slavePath();
        pty().closeMaster();
        if (eventLoopRuns)
            RunEventsUntil([&] { return !dlg_.comm().GetPortOpen(); });
        else
            click(IDC_READ_REGISTER);
        const std::vector<QJsonObject> lines = newLines();
        ASSERT_EQ(Kinds(lines), (std::vector<std::string>{"open", "error", "close"}));
        expectErrorThenClose(lines, device);
        plugNewDevice();
    }
}

} // namespace
