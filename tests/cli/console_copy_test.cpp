// The console's system menu copies of its last command against plcsim: the command line,
// split by a real shell, is taken by ravelin-cli's own parser to the frame the console sent,
// and run by the shell it prints the request and response the other copy holds.
#include "cli/arguments.h"
#include "cli/commands.h"
#include "tests/support/console_driver.h"
#include "tests/support/console_e2e_cases.h"
#include "tests/support/plcsim_process.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMenu>
#include <QProcess>
#include <QProcessEnvironment>
#include <filesystem>
#include <gtest/gtest.h>

namespace cli_test {
namespace {

using ravelin_test::Field;
using Bytes = std::vector<std::uint8_t>;

// plcsim behind COM1, before the console starts.
struct PlcsimLine {
    // Declared before env_, whose initializer asks it for the device path; members are built in
    // the order they are declared.
    plcsim_test::PlcsimProcess sim_{{}, false, false};
    // Without a simulator, COM1 is mapped to a path below /dev/null, which cannot exist, so
    // opening the port fails instead of reaching some real device.
    ravelin_test::ScopedEnv env_{"RAVELIN_COM1", sim_.devicePath().empty() ? "/dev/null/no-plcsim"
                                                                           : sim_.devicePath()};
};

// What is typed and pressed in the console, and the command words the copied line must then hold.
struct CopyCase {
    const char* name;
    std::vector<Field> fields;
    int writeWords; // 1 ticked, 0 cleared
    int button;
    std::vector<std::string> command; // the words after the line's own options
};

// The rows run in order against one console and one plcsim, so what a row writes is there for the
// next. The station address is therefore written as 1, which the later rows still ask for with -a
// 1. The copied words are normalized: "A" becomes 0x000A, and "123,12,1214" becomes
// 0123,0012,1214.
const CopyCase kCases[] = {
    {"read registers", {{IDC_READ_ADDR, "10"}, {IDC_READ_COUNT, "4"}}, 0, IDC_READ_REGISTER,
     {"-a", "1", "read-registers", "0x0010", "4"}},
    {"read coils", {{IDC_COIL_ADDR, "A"}, {IDC_READ_COUNT, "3"}}, 0, IDC_READ_COIL,
     {"-a", "1", "read-coils", "0x000A", "3"}},
    {"write one register", {{IDC_WRITE_ADDR, "5"}, {IDC_WRITE_DATA, "ABCD"}}, 0,
     IDC_WRITE_REGISTER, {"-a", "1", "write-register", "0x0005", "ABCD"}},
    {"write three registers",
     {{IDC_WRITE_ADDR, "1F"}, {IDC_WRITE_DATA, "123,12,1214"}, {IDC_REG_COUNT, "3"}}, 1,
     IDC_WRITE_REGISTER, {"-a", "1", "write-registers", "0x001F", "0123,0012,1214"}},
    {"read the station address", {}, 0, IDC_READ_PLC_ADDR, {"read-plc-address"}},
    {"write the station address", {{IDC_PLC_ADDR, "1"}}, 0, IDC_WRITE_PLC_ADDR,
     {"write-plc-address", "1"}},
    {"read the baud code", {}, 0, IDC_READ_BAUD, {"-a", "1", "read-baud"}},
    // 0 keeps plcsim at 9600, where the next command finds it.
    {"write the baud code", {{IDC_WRITE_DATA, "0"}}, 0, IDC_WRITE_BAUD,
     {"-a", "1", "write-baud", "0000"}},
};

// The copied command carries this wait as "-w 100"; the expected words in the test must change
// with it.
constexpr std::chrono::milliseconds kWait{100};

// The order of the bases matters: PlcsimLine comes first, so the simulator runs and RAVELIN_COM1
// is set before the console is built. Destruction goes the other way, console first.
class ConsoleCopies : public ::testing::Test,
                      protected PlcsimLine,
                      protected ravelin_test::ConsoleDriver {
protected:
    ConsoleCopies() : ConsoleDriver(kWait) {}
    // An ASSERT that fails here keeps the test body from running, so no test goes on without a
    // simulator.
    void SetUp() override { ASSERT_TRUE(sim_.Started()) << sim_.Error(); }

    // Finds a menu entry by the command id in its data, not by its text. Separators are skipped,
    // and an id not in the menu gives nullptr.
    QAction* entry(int id) {
        for (QAction* action : dlg_.window().systemMenu()->actions())
            if (!action->isSeparator() && action->data().toInt() == id)
                return action;
        return nullptr;
    }
    // Chosen from the system menu as a user does; what it left on the clipboard.
    std::string copy(int id) {
        QAction* action = entry(id);
        // ASSERT needs a function that returns void, so the missing entry is reported with EXPECT
        // and then left by hand.
        EXPECT_NE(action, nullptr);
        if (action == nullptr)
            return "";
        // Triggering a disabled action does nothing in Qt, so the clipboard would then keep its
        // former text.
        action->trigger();
        return QGuiApplication::clipboard()->text().toStdString();
    }
};

// `script` run by sh with ravelin-cli first on PATH, no COM name mapped and no journal.
std::pair<int, std::string> Shell(const std::string& script) {
    QProcess sh;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("RAVELIN_COM1"));
    env.insert(QStringLiteral("RAVELIN_JOURNAL"), QStringLiteral("off"));
    const std::string folder = std::filesystem::path(CLI_PATH).parent_path().string();
    env.insert(QStringLiteral("PATH"),
               QString::fromStdString(folder) + ":" + env.value(QStringLiteral("PATH")));
    sh.setProcessEnvironment(env);
    sh.start(QStringLiteral("sh"), {QStringLiteral("-c"), QString::fromStdString(script)});
    // The script's standard input ends at once, so a command that asks a question cannot sit
    // waiting for an answer.
    sh.closeWriteChannel();
    if (!sh.waitForFinished(30000))
        sh.kill();
    return {sh.exitStatus() == QProcess::NormalExit ? sh.exitCode() : -1,
            sh.readAllStandardOutput().toStdString()};
}

// The words the shell makes of a command line: what the program is handed.
std::vector<std::string> ShellWords(const std::string& line) {
    const std::string program = "ravelin-cli ";
    // A prefix test: rfind from position 0 can match only at the start. Any other line gives no
    // words, which fails the caller's comparison.
    if (line.rfind(program, 0) != 0)
        return {};
    // The shell does the unquoting: set -- turns the words into its positional parameters, and
    // printf repeats its format for each of them. A NUL ends each word because no argument can
    // contain one, so spaces and newlines inside a word survive.
    const auto [status, out] = Shell("set -- " + line.substr(program.size()) +
                                     "; printf '%s\\0' \"$@\"");
    std::vector<std::string> words;
    // For "-a", NUL, "1", NUL the first end is 2, which gives "-a", and the search goes on at 3. A
    // shell that failed gives no words.
    for (std::size_t at = 0; status == 0 && at < out.size();) {
        const std::size_t end = out.find('\0', at);
        words.push_back(out.substr(at, end - at));
        at = end + 1;
    }
    return words;
}

} // namespace

TEST_F(ConsoleCopies, BeforeAnyCommandBothAreGreyedAndCopyNothing) {
    for (const int id : {CModbusTestDlg::IDM_COPY_CLI, CModbusTestDlg::IDM_COPY_FRAMES}) {
        QAction* action = entry(id);
        ASSERT_NE(action, nullptr);
        EXPECT_FALSE(action->isEnabled()) << action->text().toStdString();
        // A known text is put there for each entry, so that even an emptied clipboard would show.
        QGuiApplication::clipboard()->setText(QStringLiteral("the user's own"));
        probe().sysCommand(id); // as a stray WM_SYSCOMMAND would
        EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("the user's own"));
    }
    EXPECT_EQ(entry(CModbusTestDlg::IDM_COPY_CLI)->text(), QStringLiteral("Copy as ravelin-cli command"));
    EXPECT_EQ(entry(CModbusTestDlg::IDM_COPY_FRAMES)->text(), QStringLiteral("Copy request and response"));
    EXPECT_EQ(dlg_.cliCommandText(), "");
    EXPECT_EQ(dlg_.requestAndResponseText(), "");
}

TEST_F(ConsoleCopies, EachCommandPastedIntoAShellSendsTheSameFrameAndGetsTheSameReply) {
    for (const CopyCase& c : kCases) {
        SCOPED_TRACE(c.name);
        // Each row opens the port anew, because the row before closed it to let the cli have the
        // device.
        click(IDC_OPEN_PORT);
        ASSERT_TRUE(dlg_.comm().GetPortOpen()) << (boxes_.empty() ? "" : boxes_.front());
        for (const Field& field : c.fields)
            setText(field.id, field.text);
        // Set in every row, so the tick from the write of three registers does not carry over to
        // the rows after it.
        dlg_.setChecked(IDC_WRITE_WORDS, c.writeWords == 1);
        click(c.button);
        ASSERT_EQ(text(IDC_INFO), "Correct!\r\n") << text(IDC_RESPONSE);
        EXPECT_TRUE(entry(CModbusTestDlg::IDM_COPY_CLI)->isEnabled());
        const std::string line = copy(CModbusTestDlg::IDM_COPY_CLI);
        const std::string frames = copy(CModbusTestDlg::IDM_COPY_FRAMES);
        // The bytes are copied now, to be compared with the frame built from the pasted words
        // further down.
        const Bytes sent(probe().frame().sent().begin(), probe().frame().sent().end());
        click(IDC_CLOSE_PORT); // the line is the cli's now

        std::vector<std::string> words = ShellWords(line);
        // The line names the device itself, not COM1, so it also works in Shell, where the COM1
        // mapping is removed.
        std::vector<std::string> expected = {"-p", sim_.devicePath(), "-s", "9600,N,8,1",
                                             "-w", "100"};
        expected.insert(expected.end(), c.command.begin(), c.command.end());
        ASSERT_EQ(words, expected) << line;
        const cli::ParseResult parsed = cli::ParseArguments(words);
        ASSERT_TRUE(std::holds_alternative<cli::Invocation>(parsed)) << line;
        const cli::BuildResult built = cli::BuildRequest(std::get<cli::Invocation>(parsed));
        ASSERT_TRUE(std::holds_alternative<exchange::Request>(built)) << line;
        const exchange::Frame frame = exchange::BuildFrame(std::get<exchange::Request>(built));
        EXPECT_EQ(Bytes(frame.sent().begin(), frame.sent().end()), sent) << line;

        // A broadcast write asks first in a shell; a script says yes.
        const bool asks = c.button == IDC_WRITE_PLC_ADDR;
        // --yes goes in right after the program's name; the rest of the line keeps its leading
        // space, so the words stay apart.
        const auto [status, out] =
            Shell(asks ? "ravelin-cli --yes" + line.substr(std::string("ravelin-cli").size())
                       : line);
        EXPECT_EQ(status, 0) << out;
        // The cli's output must begin with the copied text, exact to the byte. The nine characters
        // after it are the verdict with its newline; anything later is not compared.
        EXPECT_EQ(out.substr(0, frames.size()), frames) << line;
        EXPECT_EQ(out.substr(frames.size(), 9), "Correct!\n");
    }
}

TEST_F(ConsoleCopies, RequestAndResponseAsTheFieldsShowThem) {
    click(IDC_OPEN_PORT);
    setText(IDC_READ_ADDR, "0");
    setText(IDC_READ_COUNT, "1");
    click(IDC_READ_REGISTER);
    ASSERT_EQ(text(IDC_INFO), "Correct!\r\n");
    EXPECT_EQ(text(IDC_REQUEST), "01 03 00 00 00 01 84 0A ");
    EXPECT_EQ(text(IDC_RESPONSE), "01 03 02 10 00 B5 84 ");
    // The fields end in a space after the last byte, and the copies drop it. The clipboard text
    // has plain newlines, as the cli prints them, while requestAndResponseText keeps \r\n.
    EXPECT_EQ(copy(CModbusTestDlg::IDM_COPY_FRAMES),
              "request:  01 03 00 00 00 01 84 0A\nresponse: 01 03 02 10 00 B5 84\n");
    EXPECT_EQ(dlg_.requestAndResponseText(),
              "request:  01 03 00 00 00 01 84 0A\r\nresponse: 01 03 02 10 00 B5 84\r\n");
}

} // namespace cli_test
