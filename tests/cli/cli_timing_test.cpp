// Response times where ravelin-cli is the master: a scripted device on a pseudo-terminal
// answers station 1 after a known delay, station 2 with an exception, and never station 3.
// The figures are checked by their structure (counts exact, percentiles in order, delays as
// lower bounds), never against the clock from above: the machine's load may slow any reply.
#include "tests/cli/cli_run.h"
#include "tests/support/line_peer.h"
#include "tests/support/pty_pair.h"

#include <QFile>
#include <QJsonValue>
#include <QTemporaryDir>
#include <chrono>
#include <gtest/gtest.h>
#include <mutex>
#include <regex>

namespace cli_test {
namespace {

constexpr int kDelayMs = 5; // station 1 answers after this

PeerAnswer Scripted(const Bytes& request) {
    switch (request.front()) {
    case 1:
        return PeerAnswer{{{CorrectReply(request), kDelayMs}}};
    case 2:
        return PeerAnswer{{{ExceptionReply(request, 0x02)}}};
    default:
        return PeerAnswer{}; // silent
    }
}

struct Percentiles {
    double p50 = 0, p95 = 0, p99 = 0, max = 0;
    long long wait = 0;
};

// The response line of `station` in the summary on stderr; fails the test when absent.
Percentiles ResponseLine(const std::string& err, int station) {
    const std::regex line("station " + std::to_string(station) +
                          R"(: response p50 ([\d.]+) ms, p95 ([\d.]+) ms, p99 ([\d.]+) ms, )"
                          R"(max ([\d.]+) ms; suggested --wait (\d+)\n)");
    std::smatch m;
    Percentiles p;
    EXPECT_TRUE(std::regex_search(err, m, line)) << err;
    if (m.empty())
        return p;
    p = {std::stod(m[1]), std::stod(m[2]), std::stod(m[3]), std::stod(m[4]), std::stoll(m[5])};
    return p;
}

std::vector<QJsonObject> JournalLines(const std::string& path) {
    QFile file(QString::fromStdString(path));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path;
    return JsonLines(file.readAll().toStdString());
}

class CliTiming : public ::testing::Test {
protected:
    CliResult Run(const std::vector<std::string>& args) {
        std::vector<std::string> all{"-p", pty_.slavePath(), "-w", "300", "--journal", journal()};
        all.insert(all.end(), args.begin(), args.end());
        return RunCli(all);
    }
    std::string journal() const { return dir_.filePath("journal.jsonl").toStdString(); }

    ravelin_test::PtyPair pty_;
    LinePeer device_{pty_, Scripted};
    QTemporaryDir dir_;
};

TEST_F(CliTiming, PollSummaryGivesEachStationsCountsPercentilesAndSuggestedWait) {
    const CliResult r =
        Run({"-a", "1,2,3", "--poll", "1", "--count", "6", "read-registers", "0", "2"});
    EXPECT_NE(r.err.find(": station 1: correct: 6\n"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find(": station 2: exception: 6\n"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find(": station 3: no_response: 6\n"
                         "ravelin-cli: station 3: response: no replies\n"),
              std::string::npos)
        << r.err;
    struct Station {
        int station;
        long long leastWait; // the line time of request and reply and 3.5 characters
    };
    // At 9600,N,8,1: 8 + 9 bytes and 3.5 characters are 21.4 ms; 8 + 5 (an exception) 17.2.
    for (const Station& s : {Station{1, 22}, Station{2, 18}}) {
        SCOPED_TRACE(s.station);
        const Percentiles p = ResponseLine(r.err, s.station);
        EXPECT_LE(p.p50, p.p95);
        EXPECT_LE(p.p95, p.p99);
        EXPECT_LE(p.p99, p.max);
        EXPECT_GE(static_cast<double>(p.wait), 3 * p.p99 - 0.1); // the figures are rounded
        EXPECT_GE(p.wait, s.leastWait);
    }
    EXPECT_GE(ResponseLine(r.err, 1).p50, kDelayMs);
}

// --json and the journal carry each transaction's response time; none for no reply.
TEST_F(CliTiming, JsonAndJournalCarryResponseMsPerTransaction) {
    const CliResult r = Run({"-a", "1,2,3", "--json", "read-registers", "0", "2"});
    const std::vector<QJsonObject> out = JsonLines(r.out);
    std::vector<QJsonObject> kept;
    for (const QJsonObject& line : JournalLines(journal()))
        if (line.contains("request"))
            kept.push_back(line);
    ASSERT_EQ(out.size(), 3u) << r.out;
    ASSERT_EQ(kept.size(), 3u);
    for (const std::vector<QJsonObject>& lines : {out, kept}) {
        EXPECT_GE(lines[0]["response_ms"].toDouble(-1), kDelayMs);
        EXPECT_GE(lines[1]["response_ms"].toDouble(-1), 0.0);
        EXPECT_TRUE(lines[2]["response_ms"].isNull());
        EXPECT_TRUE(lines[2].contains("response_ms"));
    }
    // A station list ends with each station's figures on stderr.
    EXPECT_NE(r.err.find("station 3: response: no replies"), std::string::npos) << r.err;
    ResponseLine(r.err, 1);
}

TEST_F(CliTiming, QuietStationListHasNoStatisticsAndOneStationNone) {
    struct Case {
        std::vector<std::string> args;
        int status; // station 2's exception: 1
    };
    const Case cases[] = {{{"-q", "-a", "1,2", "read-registers", "0", "2"}, 1},
                          {{"-a", "1", "read-registers", "0", "2"}, 0}};
    for (const Case& c : cases) {
        const CliResult r = Run(c.args);
        EXPECT_EQ(r.status, c.status) << r.err;
        EXPECT_EQ(r.err.find("response"), std::string::npos) << r.err;
    }
}

// The journal's open line names the silences asked for, and only those.
TEST_F(CliTiming, OpenLineCarriesGapAndTurnaroundWhenGiven) {
    struct Case {
        std::vector<std::string> args;
        int gap;        // -1: not in the line
        int turnaround; // -1: not in the line
    };
    const Case cases[] = {
        {{"read-registers", "0", "2"}, -1, -1},
        {{"--gap", "7", "read-registers", "0", "2"}, 7, -1},
        {{"--turnaround", "250", "--gap", "0", "read-registers", "0", "2"}, 0, 250},
    };
    for (const Case& c : cases) {
        QFile::remove(QString::fromStdString(journal()));
        EXPECT_EQ(Run(c.args).status, 0);
        const std::vector<QJsonObject> lines = JournalLines(journal());
        ASSERT_FALSE(lines.empty());
        const QJsonObject& open = lines.front();
        EXPECT_EQ(open["event"].toString(), "open");
        EXPECT_EQ(open["gap_ms"].toInt(-1), c.gap);
        EXPECT_EQ(open["turnaround_ms"].toInt(-1), c.turnaround);
    }
}

// A device that notes when each request came: its reply goes out after that, and the next
// request cannot be written before the master has the reply, so the time from one request to
// the next is at least the silence the master left after the reply. A broadcast has no
// reply: the master times the silence from the end of its own write, which the device sees
// at once on a pty; the master counts the broadcast's line time too (66.7 ms at 1200 baud),
// a margin the device's own delay in reading would have to exceed.
TEST(CliSilence, APtyPeerSeesAtLeastTheGapAndTheTurnaround) {
    struct Case {
        const char* what;
        std::vector<std::string> options;
        double afterReplyMs;
        double afterBroadcastMs;
    };
    const double frameSilenceMs = 3.5 * 10 * 1000 / 1200; // 29.2 ms
    const Case cases[] = {
        {"3.5 characters, the turnaround's default", {}, frameSilenceMs, 100},
        {"--gap", {"--gap", "80"}, 80, 100},
        {"--turnaround", {"--turnaround", "300"}, frameSilenceMs, 300},
        {"--gap above the turnaround", {"--gap", "150", "--turnaround", "20"}, 150, 150},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ravelin_test::PtyPair pty;
        std::mutex mutex;
        std::vector<std::chrono::steady_clock::time_point> came;
        LinePeer device(pty, [&](const Bytes& request) {
            const std::lock_guard lock(mutex);
            came.push_back(std::chrono::steady_clock::now());
            return request.front() == 0 ? PeerAnswer{} : PeerAnswer{{{CorrectReply(request)}}};
        });
        std::vector<std::string> args{"-p", pty.slavePath(), "-s", "1200,N,8,1", "--yes"};
        args.insert(args.end(), c.options.begin(), c.options.end());
        args.insert(args.end(), {"-a", "1,0,1", "write-register", "0", "5"});
        const CliResult r = RunCli(args);
        EXPECT_EQ(r.status, 0) << r.out << r.err;
        ASSERT_TRUE(device.waitForRequests(3, 1000));
        const std::lock_guard lock(mutex);
        ASSERT_EQ(came.size(), 3u);
        const auto ms = [](auto d) { return std::chrono::duration<double, std::milli>(d).count(); };
        EXPECT_GE(ms(came[1] - came[0]), c.afterReplyMs);
        EXPECT_GE(ms(came[2] - came[1]), c.afterBroadcastMs);
    }
}

} // namespace
} // namespace cli_test
