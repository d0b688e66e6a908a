// The line lost while ravelin-cli waits for a reply: a device on a pseudo-terminal that hangs
// up, or a serial device server on 127.0.0.1 (in front of the same device) that closes or
// resets the connection. The request that went out has its journal line ("port_error"), then
// the loss's error line, then the port's close; stdout and stderr say the loss, the exit is 74.
#include "tests/cli/cli_run.h"
#include "tests/support/frame_text.h"
#include "tests/support/line_peer.h"
#include "tests/support/named_rows.h"
#include "tests/support/pty_pair.h"
#include "tests/support/tcp_bridge.h"

#include <QFile>
#include <QTemporaryDir>
#include <chrono>
#include <gtest/gtest.h>
#include <memory>
#include <thread>

namespace cli_test {
namespace {

using ravelin_test::PrintTo;

enum class Loss { HangUp, ServerCloses, ServerResets };

struct LostRow {
    const char* name;
    Loss loss;
    std::vector<std::string> command; // after -p, --journal and --json
    std::size_t lostAt;               // the request in whose wait the line goes, from 1
    const char* says;                 // part of the loss's message
};

const LostRow kRows[] = {
    {"PtyHangUpInThePollInFlight", Loss::HangUp, {"--poll", "20", "read-registers", "0"}, 2,
     "has gone away"},
    {"TcpCloseInThePollInFlight", Loss::ServerCloses, {"--poll", "20", "read-registers", "0"}, 2,
     "the connection is lost (the server closed the connection)"},
    {"TcpResetInThePollInFlight", Loss::ServerResets, {"--poll", "20", "read-registers", "0"}, 2,
     "the server reset the connection"},
    {"TcpResetInAWrite", Loss::ServerResets, {"write-register", "0", "1234"}, 1,
     "the server reset the connection"},
};

std::string Hex(const Bytes& frame) {
    std::string text = SpacedHex(frame);
    text.pop_back();
    return text;
}

// "open", "close", "error", or a transaction's status.
std::string Kind(const QJsonObject& line) {
    if (line.contains("event"))
        return line["event"].toString().toStdString();
    if (line.contains("error"))
        return "error";
    return line["status"].toString().toStdString();
}

// The journal's lines at FILE, each read as JSON.
std::vector<QJsonObject> JournalLines(const std::string& path) {
    QFile file(QString::fromStdString(path));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path;
    return JsonLines(file.readAll().toStdString());
}

std::vector<std::string> Kinds(const std::vector<QJsonObject>& lines) {
    std::vector<std::string> kinds;
    for (const QJsonObject& line : lines)
        kinds.push_back(Kind(line));
    return kinds;
}

class CliLostLine : public ::testing::TestWithParam<LostRow> {
protected:
    // The cli with the row's command; the device answers until the row's loss, which it makes
    // once the request in whose wait it comes is in.
    CliResult run(const LostRow& row) {
        std::unique_ptr<ravelin_test::TcpBridge> server;
        if (row.loss != Loss::HangUp)
            server = std::make_unique<ravelin_test::TcpBridge>(pty_.slavePath());
        const std::string port = server ? "tcp:" + server->address() : pty_.slavePath();
        std::size_t seen = 0;
        LinePeer device(pty_, [&](const Bytes& request) {
            if (++seen < row.lostAt)
                return PeerAnswer{{{CorrectReply(request)}}};
            if (row.loss == Loss::ServerCloses)
                server->dropConnection();
            else if (row.loss == Loss::ServerResets)
                server->resetConnection();
            return PeerAnswer{{}, row.loss == Loss::HangUp};
        });
        std::vector<std::string> args = {"-p", port, "--journal", journal(), "--json", "-w", "3000"};
        args.insert(args.end(), row.command.begin(), row.command.end());
        const CliResult r = RunCli(args);
        requests_ = device.requests();
        return r;
    }

    std::string journal() const { return dir_.filePath("journal.jsonl").toStdString(); }

    ravelin_test::PtyPair pty_;
    QTemporaryDir dir_;
    std::vector<Bytes> requests_; // what the device got
};

TEST_P(CliLostLine, TheRequestInFlightIsJournaledThenTheErrorThenTheClose) {
    const LostRow& row = GetParam();
    const CliResult r = run(row);
    EXPECT_EQ(r.status, 74) << r.err;
    ASSERT_EQ(requests_.size(), row.lostAt);

    // stdout: the transactions before the loss, then the loss as the refusal of a port.
    const std::vector<QJsonObject> out = JsonLines(r.out);
    ASSERT_EQ(out.size(), row.lostAt) << r.out;
    for (std::size_t k = 0; k + 1 < out.size(); ++k)
        EXPECT_EQ(out[k]["status"].toString(), "correct");
    const std::string message = out.back()["message"].toString().toStdString();
    EXPECT_EQ(out.back()["status"].toString(), "port_error");
    EXPECT_NE(message.find(row.says), std::string::npos) << message;
    EXPECT_NE(r.err.find("ravelin-cli: " + message + "\n"), std::string::npos) << r.err;

    const std::vector<QJsonObject> lines = JournalLines(journal());
    std::vector<std::string> expected = {"open"};
    expected.insert(expected.end(), row.lostAt - 1, "correct");
    expected.insert(expected.end(), {"port_error", "error", "close"});
    ASSERT_EQ(Kinds(lines), expected);
    const QJsonObject& lost = lines[row.lostAt];
    EXPECT_EQ(lost["request"].toString().toStdString(), Hex(requests_.back()));
    EXPECT_EQ(lost["response"].toString(), "");
    EXPECT_EQ(lost["verdict"].toString(), "The port was lost before the reply was complete!");
    EXPECT_EQ(lines[row.lostAt + 1]["error"].toString().toStdString(), message);
    EXPECT_EQ(lines.back()["device"], lines.front()["device"]);
}

INSTANTIATE_TEST_SUITE_P(Losses, CliLostLine, ::testing::ValuesIn(kRows), ravelin_test::RowName());

// The server drops the connection after the first poll's reply, while the cli sleeps: nothing
// more goes out, and the journal has the error, then the close.
TEST(CliLostConnection, ADropBetweenPollsIsTheErrorThenTheClose) {
    ravelin_test::PtyPair pty;
    ravelin_test::TcpBridge server(pty.slavePath());
    QTemporaryDir dir;
    const std::string journal = dir.filePath("journal.jsonl").toStdString();
    const Bytes reply = CorrectReply(WithTestCrc(Frame("01 03 00 00 00 01")));
    CliResult r;
    {
        LinePeer device(pty, [](const Bytes& request) { return PeerAnswer{{{CorrectReply(request)}}}; });
        // Once the bridge has the reply it has passed it on before it takes the drop.
        std::thread drop([&] {
            for (int k = 0; k < 5000 && server.fromDevice().size() < reply.size(); ++k)
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
            server.dropConnection();
        });
        r = RunCli({"-p", "tcp:" + server.address(), "--journal", journal, "--json", "--poll",
                    "500", "read-registers", "0"});
        drop.join();
        EXPECT_EQ(device.requests().size(), 1U);
    }
    EXPECT_EQ(r.status, 74) << r.err;
    const std::vector<QJsonObject> out = JsonLines(r.out);
    ASSERT_EQ(out.size(), 2U) << r.out;
    EXPECT_EQ(out[0]["status"].toString(), "correct");
    EXPECT_EQ(out[1]["status"].toString(), "port_error");
    const std::vector<QJsonObject> lines = JournalLines(journal);
    ASSERT_EQ(Kinds(lines), (std::vector<std::string>{"open", "correct", "error", "close"}));
    EXPECT_EQ(lines[2]["error"], out[1]["message"]);
}

} // namespace
} // namespace cli_test
