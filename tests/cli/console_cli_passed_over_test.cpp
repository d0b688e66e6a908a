// Frames from other stations on the line before, after or instead of the reply, and garbage
// before it: the console (after its fixed wait) and ravelin-cli (whose wait goes on past
// another station's frame) judge the first whole frame from the station asked, and both say
// once what they passed over, in the verdict's Information or on stderr, in JSON and in the
// journal. A scripted device on a pseudo-terminal sends each row's frames at its own times.
#include "tests/cli/cli_run.h"
#include "tests/cli/console_beside_cli.h"
#include "tests/support/frame_text.h"
#include "tests/support/named_rows.h"

#include <QJsonArray>
#include <QTemporaryDir>
#include <future>
#include <thread>

namespace cli_test {
namespace {

using ravelin_test::PrintTo;
using ravelin_test::PtyPair;

struct Step {
    Bytes bytes;
    int afterMs; // after the request came, or after the step before
};

// Reads the 8-byte request, then sends each step at its time.
std::future<Bytes> AnswerInSteps(PtyPair& line, std::vector<Step> steps) {
    return std::async(std::launch::async, [&line, steps] {
        const Bytes request = line.readMaster(8, 5000);
        for (const Step& step : steps) {
            std::this_thread::sleep_for(std::chrono::milliseconds(step.afterMs));
            line.writeMaster(step.bytes);
        }
        return request;
    });
}

const Bytes kReply = WithTestCrc(Frame("01 03 04 12 34 56 78")); // station 1, asked
const Bytes kOther = WithTestCrc(Frame("02 03 04 AB CD EF 01")); // station 2
const Bytes kOtherShort = WithTestCrc(Frame("03 03 02 00 07"));  // station 3, 2 bytes
const Bytes kOtherException = WithTestCrc(Frame("02 83 02"));    // station 2's exception
const Bytes kGarbage = Frame("55 AA 55 AA");

struct Row {
    const char* name;
    std::vector<Step> steps;
    const char* status;
    std::vector<Bytes> passedOver;
};

const Row kRows[] = {
    {"OtherStationThenTheReply", {{kOther, 0}, {kReply, 50}}, "correct", {kOther}},
    {"OtherStationOnly", {{kOther, 0}}, "mismatch", {}},
    {"TheReplyThenAnotherStation", {{kReply, 0}, {kOther, 50}}, "correct", {}},
    {"GarbageThenTheReply", {{kGarbage, 0}, {kReply, 50}}, "crc_error", {}},
    {"OtherStationsExceptionThenTheReply",
     {{kOtherException, 0}, {kReply, 50}},
     "correct",
     {kOtherException}},
    {"OtherStationsExceptionOnly", {{kOtherException, 0}}, "mismatch", {}},
    {"TwoOtherStationsThenTheReply",
     {{kOtherShort, 0}, {kOther, 30}, {kReply, 30}},
     "correct",
     {kOtherShort, kOther}},
    {"OtherStationThenABrokenReply",
     {{kOther, 0}, {Bytes(kReply.begin(), kReply.end() - 1), 50}},
     "crc_error",
     {kOther}},
};

std::vector<std::string> HexList(const QJsonValue& value) {
    std::vector<std::string> list;
    for (const QJsonValue& v : value.toArray())
        list.push_back(v.toString().toStdString());
    return list;
}

std::vector<std::string> HexList(const std::vector<Bytes>& frames) {
    std::vector<std::string> list;
    for (const Bytes& frame : frames) {
        std::string text = SpacedHex(frame);
        text.pop_back();
        list.push_back(text);
    }
    return list;
}

// What both say of the frames passed over, after their own beginning.
std::string Note(const std::vector<Bytes>& frames) {
    if (frames.empty())
        return "";
    std::string note = frames.size() == 1 ? "assed over, from another station: "
                                          : "assed over, from other stations: ";
    const std::vector<std::string> list = HexList(frames);
    for (std::size_t k = 0; k < list.size(); ++k)
        note += (k == 0 ? "" : "; ") + list[k];
    return note;
}

std::size_t Count(const std::string& text, const std::string& part) {
    std::size_t n = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++n;
    return n;
}

class PassedOver : public ::testing::TestWithParam<Row> {
protected:
    QTemporaryDir dir_;
};

TEST_P(PassedOver, TheConsoleJudgesTheFirstFrameFromTheStationAsked) {
    const Row& row = GetParam();
    const QString journal = dir_.filePath("console.jsonl");
    std::string info;
    {
        PairedConsole console(std::chrono::milliseconds(300), journal.toStdString());
        console.openPort();
        std::future<Bytes> peer = AnswerInSteps(console.pty(), row.steps);
        console.setText(IDC_READ_COUNT, "2");
        console.click(IDC_READ_REGISTER);
        EXPECT_EQ(peer.get(), Frame("01 03 00 00 00 02 C4 0B"));
        info = console.text(IDC_INFO);
    }
    const std::vector<QJsonObject> lines = JournalTransactions(journal);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0]["status"].toString().toStdString(), row.status);
    EXPECT_EQ(HexList(lines[0]["passed_over"]), HexList(row.passedOver));
    EXPECT_EQ(lines[0].contains("passed_over"), !row.passedOver.empty());
    const std::string verdict = lines[0]["verdict"].toString().toStdString() + "\r\n";
    EXPECT_EQ(info,
              row.passedOver.empty() ? verdict : verdict + "P" + Note(row.passedOver) + "\r\n");
}

TEST_P(PassedOver, TheCliWaitsPastOtherStationsAndSaysWhatItPassedOver) {
    const Row& row = GetParam();
    const QString journal = dir_.filePath("cli.jsonl");
    PtyPair line;
    std::future<Bytes> peer = AnswerInSteps(line, row.steps);
    const CliResult r = RunCli({"--json", "--journal", journal.toStdString(), "-p",
                                line.slavePath(), "-w", "1000", "read-registers", "0", "2"});
    EXPECT_EQ(peer.get(), Frame("01 03 00 00 00 02 C4 0B"));
    const std::vector<QJsonObject> out = JsonLines(r.out);
    ASSERT_EQ(out.size(), 1u) << r.out << r.err;
    EXPECT_EQ(out[0]["status"].toString().toStdString(), row.status);
    EXPECT_EQ(r.status, std::string(row.status) == "correct" ? 0 : 2);
    EXPECT_EQ(HexList(out[0]["passed_over"]), HexList(row.passedOver));
    EXPECT_EQ(out[0].contains("passed_over"), !row.passedOver.empty());
    EXPECT_EQ(Count(r.err, "passed over"), row.passedOver.empty() ? 0u : 1u) << r.err;
    if (!row.passedOver.empty()) {
        EXPECT_EQ(Count(r.err, "ravelin-cli: p" + Note(row.passedOver) + "\n"), 1u) << r.err;
    }
    if (std::string(row.status) != "correct") { // nothing ended the wait before its end
        EXPECT_GE(out[0]["elapsed_ms"].toInt(), 1000);
    }
    const std::vector<QJsonObject> lines = JournalTransactions(journal);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0]["status"], out[0]["status"]);
    EXPECT_EQ(lines[0]["passed_over"], out[0]["passed_over"]);
    EXPECT_EQ(lines[0]["response"], out[0]["response"]);
}

INSTANTIATE_TEST_SUITE_P(Frames, PassedOver, ::testing::ValuesIn(kRows), ravelin_test::RowName());

} // namespace
} // namespace cli_test
