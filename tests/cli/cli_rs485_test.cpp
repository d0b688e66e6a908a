// ravelin-cli --rs485 on plcsim's pseudo-terminal: the option, its environment form and their
// refusals; what Open says on stderr and the journal's open line; frames unchanged. A pty
// refuses RS-485 mode and has no RTS, so that is what is said (the switching itself is the
// serial tests' part).
#include "tests/cli/cli_fixture.h"
#include "tests/support/expect_contains.h"
#include "tests/support/named_rows.h"
#include "tests/support/pty_pair.h"

#include <QFile>
#include <QTemporaryDir>
#include <cerrno>
#include <cstring>

namespace cli_test {
namespace {

using ravelin_test::PrintTo;

// Begins with the quote that closes the rejected value, so a row writes the opening quote and the
// value and then adds this: "sideways" is followed directly by the explanation.
const std::string kNotMode = "\" is not rts-on-send or rts-after-send";

TEST(CliRs485Usage, BadModesExit64AndTheLineHearsNothing) {
    // The mode is accepted only after an equals sign. In the third row --rs485 therefore stands
    // alone, and "rts-on-send" is taken as the command and refused as such.
    const struct {
        const char* name;
        std::vector<std::string> args;
        std::vector<std::pair<std::string, std::string>> env;
        std::string says;
    } rows[] = {
        {"unknown mode", {"--rs485=rts", "read-baud"}, {}, "--rs485: \"rts" + kNotMode},
        {"mode in another case", {"--rs485=RTS-ON-SEND", "read-baud"}, {}, "\"RTS-ON-SEND" + kNotMode},
        {"mode as the next word is the command", {"--rs485", "rts-on-send", "read-baud"}, {},
         "unknown command \"rts-on-send\""},
        {"environment", {"read-baud"}, {{"RAVELIN_RS485", "sideways"}},
         "RAVELIN_RS485: \"sideways" + kNotMode},
        {"environment with json", {"--json", "read-baud"}, {{"RAVELIN_RS485", "1"}},
         "{\"status\":\"usage_error\",\"message\":\"RAVELIN_RS485: \\\"1\\\" is not"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        ravelin_test::PtyPair line;
        std::vector<std::string> args = {"-p", line.slavePath()};
        args.insert(args.end(), row.args.begin(), row.args.end());
        CliInput input;
        // The environment is set for this run alone, so one row's RAVELIN_RS485 does not reach the
        // next.
        input.env = row.env;
        const CliResult r = RunCli(args, input);
        EXPECT_EQ(r.status, 64);
        // Both streams are searched together because the JSON row expects its text on stdout and
        // the others theirs on stderr.
        EXPECT_CONTAINS(r.out + r.err, row.says);
        EXPECT_TRUE(line.readMaster(1, 100).empty()) << "the line heard a byte";
    }
}

// One way of asking for RS-485, by option or by environment, and the mode it must come to.
struct AskCase {
    const char* name;
    std::vector<std::string> args;
    std::vector<std::pair<std::string, std::string>> env;
    const char* mode; // in the journal's open line
};

// The bare option means rts-on-send. In the last row the environment holds a word that would be
// refused with 64 if it were used, so a successful run shows that the option replaces it before it
// is checked.
const AskCase kAsks[] = {
    {"BareOption", {"--rs485"}, {}, "rts-on-send"},
    {"RtsOnSend", {"--rs485=rts-on-send"}, {}, "rts-on-send"},
    {"RtsAfterSend", {"--rs485=rts-after-send"}, {}, "rts-after-send"},
    {"Environment", {}, {{"RAVELIN_RS485", "rts-after-send"}}, "rts-after-send"},
    {"OptionOverEnvironment", {"--rs485=rts-on-send"}, {{"RAVELIN_RS485", "bogus"}}, "rts-on-send"},
};

// Joins the simulator fixture with a test parameter. It derives from WithParamInterface because
// CliOnPlcsim already brings the test base class, and TestWithParam would add a second one.
class CliRs485 : public CliOnPlcsim, public ::testing::WithParamInterface<AskCase> {
protected:
    // The run's stdout, stderr and the journal's lines.
    CliResult Run(const std::vector<std::string>& options,
                  const std::vector<std::pair<std::string, std::string>>& env,
                  std::vector<QJsonObject>& journal) {
        // Each run gets a numbered file of its own. Runs sharing a file would append to it, and
        // the fixed positions used below would then point at the wrong records.
        const QString path = dir_.filePath(QString::number(++runs_) + ".jsonl");
        // With -v the frames go to stderr, where the test can compare them between runs.
        std::vector<std::string> args = {"-v", "--journal", path.toStdString()};
        args.insert(args.end(), options.begin(), options.end());
        // The command comes last, after the options under test, so the bare --rs485 is followed by
        // a real command word.
        args.insert(args.end(), {"read-registers", "0", "2"});
        CliInput input;
        input.env = env;
        const CliResult r = Cli(args, input);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        journal = JsonLines(file.readAll().toStdString());
        return r;
    }

    QTemporaryDir dir_;
    int runs_ = 0;
};

// Runs the same read without and with the request for RS-485 and compares the two, so the frames
// need no literal expectation here.
TEST_P(CliRs485, OpenSaysWhatIsInForceAndTheFramesAreThoseWithout) {
    const AskCase& c = GetParam();
    Start({});
    std::vector<QJsonObject> plainJournal;
    // The baseline: no option and no environment entry.
    const CliResult plain = Run({}, {}, plainJournal);
    ASSERT_EQ(plain.status, 0) << plain.err;
    std::vector<QJsonObject> journal;
    const CliResult r = Run(c.args, c.env, journal);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, plain.out) << "the verdict and values as without the option";

    // The system's own wording is fetched at run time, as it differs between C libraries.
    const std::string enotty = std::strerror(ENOTTY);
    const std::string note = "ravelin-cli: " + device_ + ": the driver has no RS-485 mode (" +
                             enotty + "), and RTS cannot be switched either (" + enotty +
                             "): nothing switches the RS-485 direction on this port\n";
    // Comparing the whole of stderr fixes the order as well: the note comes from opening the port,
    // before the first frame, and appears once.
    EXPECT_EQ(r.err, note + plain.err) << "the note once, then the same frames (-v)";

    ASSERT_EQ(journal.size(), 3u) << "open, transaction, close";
    EXPECT_EQ(journal[0]["event"].toString(), "open");
    // The journal keeps what was asked for apart from what took effect: the mode is recorded
    // although "rs485_by" says that nothing does the switching.
    EXPECT_EQ(journal[0]["rs485"].toString().toStdString(), c.mode);
    EXPECT_EQ(journal[0]["rs485_by"].toString(), "none");
    EXPECT_EQ(journal[1]["request"], plainJournal[1]["request"]);
    EXPECT_EQ(journal[1]["response"], plainJournal[1]["response"]);
    ASSERT_EQ(plainJournal.size(), 3u);
    EXPECT_FALSE(plainJournal[0].contains("rs485")) << "not asked for, not said";
}

INSTANTIATE_TEST_SUITE_P(Asks, CliRs485, ::testing::ValuesIn(kAsks), ravelin_test::RowName{});

} // namespace
} // namespace cli_test
