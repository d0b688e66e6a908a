// A stop while a command runs: ravelin-cli on a pseudo-terminal whose scripted device takes each
// request and answers it a little later; the stop is sent by pid while a reply is awaited, or
// comes from the reader of stdout going away. The transaction in flight ends and is printed and
// journaled, nothing after it goes out, the journal ends in the port's close, the lock file is
// gone and the exit status is 128 + the signal.
#include "link/serial/lock_file_posix.h"
#include "tests/cli/cli_run.h"
#include "tests/support/frame_text.h"
#include "tests/support/line_peer.h"
#include "tests/support/named_rows.h"
#include "tests/support/pty_pair.h"

#include <QFile>
#include <QTemporaryDir>
#include <atomic>
#include <chrono>
#include <csignal>
#include <fstream>
#include <gtest/gtest.h>
#include <thread>
#include <tuple>
#include <unistd.h>

namespace cli_test {
namespace {

using ravelin_test::PrintTo;

// The device's answer comes this late, so a stop sent when the request is in lands in the wait.
constexpr int kAnswerMs = 200;

std::string Hex(const Bytes& frame) {
    std::string text = SpacedHex(frame);
    text.pop_back();
    return text;
}

// A report as the cli prints it for a correct reply from the device below.
std::string Report(const std::string& requestWithoutCrc, const std::string& readData = "") {
    const Bytes request = WithTestCrc(Frame(requestWithoutCrc));
    return "request:  " + Hex(request) + "\nresponse: " + Hex(CorrectReply(request)) +
           "\nCorrect!\n" + readData;
}

// "open", "close", "error", or a transaction's status.
std::string Kind(const QJsonObject& line) {
    if (line.contains("event"))
        return line["event"].toString().toStdString();
    if (line.contains("error"))
        return "error";
    return line["status"].toString().toStdString();
}

// Whether `signal` waits, held back, in the process `pid` (ShdPnd of /proc/PID/status).
bool Pending(int pid, int signal) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("ShdPnd:", 0) == 0)
            return ((std::stoull(line.substr(7), nullptr, 16) >> (signal - 1)) & 1U) != 0;
    return false;
}

template <typename Condition>
bool WaitFor(Condition done, int timeoutMs = 10000) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

struct Stop {
    int signal = 0;      // sent by pid; 0: the reader of stdout goes instead
    std::size_t at = 1;  // in the wait for this request, from 1
    int times = 1;       // each after the cli took the one before
    int answerMs = kAnswerMs;
};

struct StopRun {
    CliResult result;
    std::vector<Bytes> requests; // what the device got
    std::vector<QJsonObject> journal;
    std::vector<std::string> kinds; // of the journal's lines
    bool lockedInTheWait = false;
    std::string lock;
};

class CliStop : public ::testing::Test {
protected:
    // The cli on the pty with `args`; the device answers every request correctly and stops
    // the cli as `stop` says.
    StopRun run(const std::vector<std::string>& args, const Stop& stop, CliInput input = {}) {
        StopRun r;
        r.lock = lock_file::PathFor(pty_.slavePath());
        std::atomic<int> pid{0};
        std::atomic<bool> outGone{false};
        std::size_t seen = 0;
        {
            LinePeer device(pty_, [&](const Bytes& request) {
                if (++seen == stop.at) {
                    r.lockedInTheWait = ::access(r.lock.c_str(), F_OK) == 0;
                    deliver(stop, pid, outGone);
                }
                return PeerAnswer{{{CorrectReply(request), stop.answerMs}}};
            });
            input.started = [&](int started) { pid = started; };
            input.outClosed = [&] { outGone = true; };
            std::vector<std::string> all = {"-p", pty_.slavePath(), "--journal", journal()};
            all.insert(all.end(), args.begin(), args.end());
            r.result = RunCli(all, input);
            r.requests = device.requests();
        }
        QFile file(QString::fromStdString(journal()));
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        r.journal = JsonLines(file.readAll().toStdString());
        for (const QJsonObject& line : r.journal)
            r.kinds.push_back(Kind(line));
        return r;
    }

    std::string journal() const { return dir_.filePath("journal.jsonl").toStdString(); }

    // The port's lock file was there in the wait (where this user can make one) and is gone.
    static void expectLockReleased(const StopRun& r) {
        EXPECT_EQ(r.lockedInTheWait, ::access(lock_file::kFolder, W_OK) == 0) << r.lock;
        EXPECT_NE(::access(r.lock.c_str(), F_OK), 0) << r.lock << " is left behind";
    }

    // Each transaction line is the request the device got, in order.
    static void expectSentAsJournaled(const StopRun& r) {
        std::vector<std::string> journaled;
        for (const QJsonObject& line : r.journal)
            if (line.contains("request"))
                journaled.push_back(line["request"].toString().toStdString());
        std::vector<std::string> sent;
        for (const Bytes& request : r.requests)
            sent.push_back(Hex(request));
        EXPECT_EQ(journaled, sent);
    }

    ravelin_test::PtyPair pty_;
    QTemporaryDir dir_;

private:
    static void deliver(const Stop& stop, const std::atomic<int>& pid,
                        const std::atomic<bool>& outGone) {
        if (stop.signal == 0) {
            EXPECT_TRUE(WaitFor([&] { return outGone.load(); })) << "stdout's reader stayed";
            return;
        }
        ASSERT_TRUE(WaitFor([&] { return pid.load() != 0; }));
        for (int k = 0; k < stop.times; ++k) {
            // Two stops held back at once are one: the next goes once the cli took the last.
            EXPECT_TRUE(WaitFor([&] { return !Pending(pid, stop.signal); }));
            ::kill(pid, stop.signal);
        }
    }
};

struct SignalRow {
    const char* name;
    int signal;
};

const SignalRow kSignals[] = {
    {"SIGINT", SIGINT}, {"SIGTERM", SIGTERM}, {"SIGHUP", SIGHUP}, {"SIGPIPE", SIGPIPE}};

struct CommandRow {
    const char* name;
    std::vector<std::string> args;
    std::size_t stopAt; // the request in whose wait the stop comes
    std::string out;    // all of stdout
    std::vector<std::string> kinds;
};

const CommandRow kCommands[] = {
    {"WriteRegister",
     {"write-register", "0", "1234"},
     1,
     Report("01 06 00 00 12 34"),
     {"open", "correct", "close"}},
    {"CommissionAtItsBroadcast",
     {"--yes", "commission", "--station", "3", "--baud-code", "1"},
     2,
     "scan at 9600,N,8,1: Correct! (52)\nfound: station 52 at 9600,N,8,1\n"
     "write-plc-address 3 (broadcast): Correct!\n",
     {"open", "correct", "correct", "close"}},
    {"SecondOfThreeStations",
     {"-a", "1:3", "read-registers", "0"},
     2,
     "station 1:\n" + Report("01 03 00 00 00 01", "R 0000 \xEF\xBC\x9A" "1234\n") +
         "station 2:\n" + Report("02 03 00 00 00 01", "R 0000 \xEF\xBC\x9A" "1234\n"),
     {"open", "correct", "correct", "close"}},
};

class CliStopTable : public CliStop,
                     public ::testing::WithParamInterface<std::tuple<CommandRow, SignalRow>> {};

TEST_P(CliStopTable, TheTransactionInFlightEndsAndIsKeptThenTheRunEnds) {
    const auto& [command, signal] = GetParam();
    const StopRun r = run(command.args, {signal.signal, command.stopAt});
    EXPECT_EQ(r.result.status, 128 + signal.signal) << r.result.err;
    EXPECT_EQ(r.result.out, command.out);
    EXPECT_NE(r.result.err.find(std::string("ravelin-cli: stopped by ") + signal.name +
                                "; nothing more was sent\n"),
              std::string::npos)
        << r.result.err;
    EXPECT_EQ(r.requests.size(), command.stopAt) << "nothing is sent after the stop";
    EXPECT_EQ(r.kinds, command.kinds);
    expectSentAsJournaled(r);
    expectLockReleased(r);
}

INSTANTIATE_TEST_SUITE_P(
    CommandsAndSignals, CliStopTable,
    ::testing::Combine(::testing::ValuesIn(kCommands), ::testing::ValuesIn(kSignals)),
    ravelin_test::RowName());

// Another stop in the wait ends it at once: the transaction is "interrupted" with what was
// sent, and --json ends in the stop's own line.
TEST_F(CliStop, ASecondStopCutsTheWaitShort) {
    Stop stop{SIGTERM, 1, 2};
    stop.answerMs = 5000; // well past the cut; the cli's wait is longer still
    const StopRun r = run({"--json", "-w", "8000", "write-register", "0", "1234"}, stop);
    EXPECT_EQ(r.result.status, 128 + SIGTERM) << r.result.err;
    const std::vector<QJsonObject> out = JsonLines(r.result.out);
    ASSERT_EQ(out.size(), 2U) << r.result.out;
    EXPECT_EQ(out[0]["status"].toString(), "interrupted");
    EXPECT_EQ(out[0]["verdict"].toString(), "Interrupted before the reply was complete!");
    EXPECT_EQ(out[0]["request"].toString().toStdString(), Hex(WithTestCrc(Frame("01 06 00 00 12 34"))));
    EXPECT_EQ(out[0]["response"].toString(), "");
    EXPECT_EQ(out[1]["status"].toString(), "stopped");
    EXPECT_EQ(out[1]["signal"].toString(), "SIGTERM");
    EXPECT_EQ(r.kinds, (std::vector<std::string>{"open", "interrupted", "close"}));
    ASSERT_EQ(r.journal.size(), 3U);
    EXPECT_EQ(r.journal[1]["verdict"], out[0]["verdict"]);
    expectSentAsJournaled(r);
    expectLockReleased(r);
}

// `ravelin-cli ... | head -1`: the report after the reader went raises SIGPIPE, and the next
// station is not asked.
TEST_F(CliStop, TheReaderOfStdoutGoingStopsBeforeTheNextRequest) {
    CliInput input;
    input.closeOutAfterFirstLine = true;
    const StopRun r = run({"-a", "1:3", "read-registers", "0"}, {0, 2}, input);
    EXPECT_EQ(r.result.status, 128 + SIGPIPE) << r.result.err;
    EXPECT_NE(r.result.err.find("ravelin-cli: stopped by SIGPIPE; nothing more was sent\n"),
              std::string::npos)
        << r.result.err;
    EXPECT_EQ(r.requests.size(), 2U);
    EXPECT_EQ(r.kinds, (std::vector<std::string>{"open", "correct", "correct", "close"}));
    expectSentAsJournaled(r);
    expectLockReleased(r);
}

} // namespace
} // namespace cli_test
