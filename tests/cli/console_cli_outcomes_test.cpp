// The console and ravelin-cli given the same replies to the same command by a scripted device
// on a pseudo-terminal: good, each exception, CRC error, short, empty, late bytes, and replies
// that pass the check but do not answer the request. Both must come to the same verdict, the
// same values and the same journal line, field by field.
#include "tests/cli/cli_run.h"
#include "tests/cli/console_beside_cli.h"
#include "tests/support/frame_text.h"
#include "tests/support/named_rows.h"

#include <QJsonArray>
#include <QTemporaryDir>
#include <algorithm>
#include <future>

namespace cli_test {
namespace {

using ravelin_test::PrintTo;
using ravelin_test::PtyPair;

// The request as it comes off the line (8 bytes, or 9 + 2n for function 16), answered at once.
std::future<Bytes> AnswerOnce(PtyPair& line, Bytes reply) {
    // The async policy starts a thread at once, which is needed because the caller goes on to send
    // the request that this thread waits for. The reply is copied, but the line is held by
    // reference and must outlive the future.
    return std::async(std::launch::async, [&line, reply] {
        // Seven bytes are enough to tell how long the request is. For function 0x10 byte 6 is the
        // byte count, so that many bytes and two of CRC follow: three registers give 7 + 6 + 2 =
        // 15. Any other request here has 8 bytes, so one is left.
        Bytes request = line.readMaster(7, 5000);
        if (request.size() == 7) {
            const Bytes tail = line.readMaster(request[1] == 0x10 ? request[6] + 2u : 1u, 5000);
            request.insert(request.end(), tail.begin(), tail.end());
        }
        // An empty reply writes nothing, which leaves the sender to run into its timeout.
        if (!reply.empty())
            line.writeMaster(reply);
        return request;
    });
}

struct CommandRow {
    const char* name;
    ConsoleForm form;
    std::vector<std::string> cli;
    const char* good; // a reply that answers, without CRC
};

const CommandRow kCommands[] = {
    {"ReadRegisters",
     {.texts = {{IDC_READ_COUNT, "2"}}, .button = IDC_READ_REGISTER},
     {"read-registers", "0", "2"},
     "01 03 04 12 34 56 78"},
    {"ReadCoils",
     {.texts = {{IDC_COIL_ADDR, "10"}, {IDC_READ_COUNT, "20"}},
      .coilType = 0,
      .button = IDC_READ_COIL},
     {"read-coils", "10", "20"},
     "01 01 03 AA 55 0F"},
    {"ReadInputs",
     {.texts = {{IDC_COIL_ADDR, "5"}, {IDC_READ_COUNT, "3"}},
      .coilType = 1,
      .button = IDC_READ_COIL},
     {"read-inputs", "5", "3"},
     "01 02 01 05"},
    {"WriteRegister",
     {.texts = {{IDC_WRITE_ADDR, "5"}, {IDC_WRITE_DATA, "ABCD"}},
      .writeWords = 0,
      .button = IDC_WRITE_REGISTER},
     {"write-register", "5", "ABCD"},
     "01 06 00 05 AB CD"},
    {"WriteWords",
     {.texts = {{IDC_WRITE_ADDR, "10"}, {IDC_WRITE_DATA, "1,2,3"}, {IDC_REG_COUNT, "3"}},
      .writeWords = 1,
      .button = IDC_WRITE_REGISTER},
     {"write-registers", "10", "1,2,3"},
     "01 10 00 10 00 03"},
    {"ReadPlcAddress", {.button = IDC_READ_PLC_ADDR}, {"read-plc-address"}, "00 03 02 00 07"},
    {"WritePlcAddress",
     {.texts = {{IDC_PLC_ADDR, "7"}}, .button = IDC_WRITE_PLC_ADDR},
     {"--yes", "write-plc-address", "7"},
     "00 06 4D 00 00 07"},
    {"ReadBaudRate",
     {.texts = {{IDC_PLC_ADDR, "7"}}, .button = IDC_READ_BAUD},
     {"-a", "7", "read-baud"},
     "07 03 02 01 01"},
    {"WriteBaudRate",
     {.texts = {{IDC_WRITE_DATA, "1"}}, .button = IDC_WRITE_BAUD},
     {"write-baud", "1"},
     "01 06 4D 01 00 01"},
};

constexpr std::uint8_t kExceptionCodes[] = {0x01, 0x02, 0x03, 0x04, 0x05,
                                            0x06, 0x08, 0x0A, 0x0B, 0x0C};

// One scripted answer: the bytes go on the line exactly as they stand here, so a CRC has to be in
// them already, and status is the text expected in the journal.
struct Reply {
    std::string kind;
    Bytes bytes;
    const char* status;
};

// Tells replies that echo the request from replies that carry a byte count and data; the function
// code is byte 1.
bool IsWrite(const Bytes& good) {
    return good[1] == 0x05 || good[1] == 0x06 || good[1] == 0x10;
}

// Every kind of reply to the command of row `index`, with the status it must get.
std::vector<Reply> Replies(std::size_t index) {
    const Bytes good = Frame(kCommands[index].good);
    std::vector<Reply> replies = {
        {"good", WithTestCrc(good), "correct"},
        {"crc error",
         [&] {
             Bytes b = WithTestCrc(good);
             b.back() ^= 0x01;
             return b;
         }(),
         "crc_error"},
        {"short", Bytes(good.begin(), good.end() - 1), "crc_error"},
        {"empty", {}, "no_response"},
        {"late bytes",
         [&] {
             Bytes b = WithTestCrc(good);
             b.push_back(0xAA);
             b.push_back(0xBB);
             return b;
         }(),
         "correct"},
    };
    // Each exception code reaches two of the commands.
    for (const std::size_t k : {index, index + 9}) {
        const std::uint8_t code = kExceptionCodes[k % std::size(kExceptionCodes)];
        replies.push_back({"exception " + std::to_string(code),
                           WithTestCrc({good[0], static_cast<std::uint8_t>(good[1] | 0x80), code}),
                           "exception"});
    }
    if (good[0] != 0) {
        Bytes other = good;
        ++other[0];
        replies.push_back({"another station", WithTestCrc(other), "mismatch"});
        replies.push_back({"another station's exception",
                           WithTestCrc({other[0], static_cast<std::uint8_t>(good[1] | 0x80), 0x02}),
                           "mismatch"});
    }
    // Whole, with a good CRC, but the exception of another function: no CRC error.
    replies.push_back(
        {"another function's exception",
         WithTestCrc({good[0], static_cast<std::uint8_t>((good[1] ^ 0x07) | 0x80), 0x02}),
         "mismatch"});
    if (IsWrite(good)) {
        Bytes other = good;
        ++other.back();
        replies.push_back({"echo of another value", WithTestCrc(other), "mismatch"});
        return replies;
    }
    Bytes function = good;
    function[1] = static_cast<std::uint8_t>(function[1] ^
                                            (good[1] <= 0x02 ? 0x03 : 0x07)); // 01<->02, 03<->04
    replies.push_back({"another function", WithTestCrc(function), "mismatch"});
    Bytes zero(good.size(), 0);
    zero[0] = good[0];
    zero[1] = good[1];
    replies.push_back({"byte count 0", WithTestCrc(zero), "mismatch"});
    if (good[1] == 0x03 && good[2] > 2) {
        Bytes odd = good;
        --odd[2];
        replies.push_back({"odd byte count", WithTestCrc(odd), "mismatch"});
    }
    // A whole read of fewer items, shorter than the reply asked for: no CRC error.
    const std::size_t item = good[1] <= 0x02 ? 1 : 2;
    if (good[2] > item) {
        Bytes fewer(good.begin(), good.end() - static_cast<std::ptrdiff_t>(item));
        fewer[2] = static_cast<std::uint8_t>(fewer[2] - item);
        replies.push_back({"a whole read of fewer items", WithTestCrc(fewer), "mismatch"});
    }
    return replies;
}

class ConsoleAndCliOutcomes : public ::testing::TestWithParam<CommandRow> {
protected:
    std::size_t index() const {
        // Compares pointers, not text: the parameter is a copy of a table row, and the copied name
        // still points at the same literal.
        for (std::size_t i = 0; i < std::size(kCommands); ++i)
            if (kCommands[i].name == GetParam().name)
                return i;
        return 0;
    }
    QTemporaryDir dir_;
};

// The journal's fields that say what came of a transaction; the rest (time, source, id,
// command, port, device) tells who wrote it and where.
const char* const kOutcomeKeys[] = {"slave",  "request",   "response", "verdict",
                                    "status", "exception", "values",   "passed_over"};

TEST_P(ConsoleAndCliOutcomes, SameVerdictValuesAndJournalLine) {
    const CommandRow& row = GetParam();
    const std::vector<Reply> replies = Replies(index());
    const QString consoleJournal = dir_.filePath("console.jsonl");
    const QString cliJournal = dir_.filePath("cli.jsonl");

    std::vector<std::string> consoleInfo;
    {
        PairedConsole console(std::chrono::milliseconds(200), consoleJournal.toStdString());
        console.openPort();
        for (const Reply& reply : replies) {
            std::future<Bytes> peer = AnswerOnce(console.pty(), reply.bytes);
            FillAndPress(console, row.form);
            peer.get();
            consoleInfo.push_back(console.text(IDC_INFO));
            EXPECT_TRUE(console.takeBoxes().empty()) << reply.kind;
        }
    }
    std::vector<QJsonObject> reports;
    for (const Reply& reply : replies) {
        PtyPair line;
        std::future<Bytes> peer = AnswerOnce(line, reply.bytes);
        std::vector<std::string> args = {
            "--json", "--journal", cliJournal.toStdString(), "-p", line.slavePath(), "-w", "300"};
        args.insert(args.end(), row.cli.begin(), row.cli.end());
        const CliResult r = RunCli(args);
        peer.get();
        const std::vector<QJsonObject> lines = JsonLines(r.out);
        reports.push_back(lines.size() == 1 ? lines[0] : QJsonObject{});
    }

    const std::vector<QJsonObject> fromConsole = JournalTransactions(consoleJournal);
    const std::vector<QJsonObject> fromCli = JournalTransactions(cliJournal);
    ASSERT_EQ(fromConsole.size(), replies.size());
    ASSERT_EQ(fromCli.size(), replies.size());
    for (std::size_t k = 0; k < replies.size(); ++k) {
        SCOPED_TRACE(replies[k].kind);
        EXPECT_EQ(fromConsole[k]["status"].toString().toStdString(), replies[k].status);
        for (const char* key : kOutcomeKeys)
            EXPECT_EQ(fromConsole[k][key], fromCli[k][key]) << key;
        // The console's Information line and the cli's report say the same; Read PLC Address
        // may add a line on what a garbled reply may mean.
        const std::string& info = consoleInfo[k];
        const std::size_t verdictEnd = std::min(info.find("\r\n"), info.size());
        EXPECT_EQ(info.substr(0, verdictEnd + 2),
                  fromConsole[k]["verdict"].toString().toStdString() + "\r\n");
        const std::string more = info.substr(std::min(verdictEnd + 2, info.size()));
        EXPECT_TRUE(more.empty() || more == "More than one device may have answered: Read PLC "
                                            "Address needs a single controller on the line.\r\n")
            << info;
        EXPECT_EQ(reports[k]["verdict"], fromCli[k]["verdict"]);
        EXPECT_EQ(reports[k]["status"], fromCli[k]["status"]);
        EXPECT_EQ(reports[k]["exception"], fromCli[k]["exception"]);
        const QJsonArray values = fromCli[k]["values"].toArray();
        const QJsonArray reported = reports[k]["values"].toArray();
        ASSERT_EQ(values.size(), reported.size());
        for (qsizetype v = 0; v < values.size(); ++v) {
            EXPECT_EQ(values[v]["address"], reported[v]["address"]);
            EXPECT_EQ(values[v]["value"], reported[v]["value"]);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(EveryCommand, ConsoleAndCliOutcomes, ::testing::ValuesIn(kCommands),
                         ravelin_test::RowName());

} // namespace
} // namespace cli_test
