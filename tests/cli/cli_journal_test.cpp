// ravelin-cli writes the same journal as the console, with source "cli": its lines read back
// with Qt's JSON parser.
#include "tests/cli/cli_fixture.h"
#include "tests/support/expect_contains.h"

#include <QFile>
#include <QJsonArray>
#include <QTemporaryDir>
#include <sys/stat.h>

namespace cli_test {
namespace {

// Each test starts plcsim through the fixture, runs the cli with a journal path in a fresh
// temporary directory and then judges the file on disk beside the exit status. The helper turns
// that file into one object per line, so the tests address records by position. Those positions
// hold because a later run appends its records to the file the earlier run left.
std::vector<QJsonObject> JournalLines(const QString& path) {
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    return JsonLines(file.readAll().toStdString());
}

using CliJournal = CliOnPlcsim;

TEST_F(CliJournal, ReadAndNoResponseAreLinesWithTheirValues) {
    Start({});
    QTemporaryDir dir;
    const QString path = dir.filePath("journal.jsonl");
    // --journal wins over the RAVELIN_JOURNAL=off every test run has.
    ASSERT_EQ(Cli({"--journal", path.toStdString(), "read-registers", "0", "2"}).status, 0);
    ASSERT_EQ(Cli({"--journal", path.toStdString(), "-a", "9", "-w", "100", "read-registers", "0"})
                  .status,
              3);
    const auto lines = JournalLines(path);
    ASSERT_EQ(lines.size(), 6u) << "open, transaction, close for each run";
    EXPECT_EQ(lines[0]["event"].toString(), "open");
    EXPECT_EQ(lines[0]["device"].toString().toStdString(), device_);
    const QJsonObject& read = lines[1];
    EXPECT_EQ(read["source"].toString(), "cli");
    EXPECT_EQ(read["command"].toString(), "read-registers");
    EXPECT_EQ(read["request"].toString().toStdString(), Hex("01 03 00 00 00 02"));
    EXPECT_EQ(read["verdict"].toString(), "Correct!");
    EXPECT_EQ(read["status"].toString(), "correct");
    const QJsonArray values = read["values"].toArray();
    ASSERT_EQ(values.size(), 2);
    EXPECT_EQ(values[1]["shown"].toString(), QString::fromUtf8("R 0001 ：1001"));
    EXPECT_EQ(values[1]["address"].toInt(), 1);
    EXPECT_EQ(values[1]["value"].toInt(), 0x1001);
    EXPECT_EQ(lines[2]["event"].toString(), "close");
    const QJsonObject& silent = lines[4];
    EXPECT_EQ(silent["slave"].toInt(), 9);
    EXPECT_EQ(silent["status"].toString(), "no_response");
    EXPECT_EQ(silent["response"].toString(), "");
    EXPECT_NE(silent["id"], read["id"]);
}

// A FIFO with no reader as the journal: refused at once, said once, and the polls go on to
// their end; written to, it would take the lines without a word and then hold the program
// in a write once the pipe is full (40 reads of 125 registers are far more than it holds).
TEST_F(CliJournal, AFifoAsTheJournalIsRefusedAndThePollsGoOn) {
    Start({});
    QTemporaryDir dir;
    const std::string fifo = dir.filePath("fifo").toStdString();
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    CliInput input;
    input.longestMs = 20000;
    const CliResult r = Cli(
        {"--journal", fifo, "--poll", "1", "--count", "40", "read-registers", "0", "125"}, input);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_CONTAINS(r.err, "ravelin-cli: the journal cannot be written to " + fifo +
                               " (it is a FIFO or socket, not a plain file)");
    EXPECT_EQ(r.err.find("journal cannot be written"), r.err.rfind("journal cannot be written"))
        << r.err;
    EXPECT_CONTAINS(r.err, "polls: 40");
}

// A typed read keeps what the user saw beside the registers: the type, the word order of a
// 32-bit type, and the values with the keys of --json's "values".
TEST_F(CliJournal, TypedReadKeepsTypeOrderAndValues) {
    struct Case {
        const char* name;
        std::vector<std::string> options; // --type, --order, --expect
        const char* written;              // as the type writes it
        const char* type;                 // the line's "type"; nullptr: none
        const char* order;                // its "order"; nullptr: none
        double value;
        const char* text;
        std::vector<int> registers;
        const char* expect; // nullptr: no limit
    };
    const Case cases[] = {
        {"f32_cdab", {"--type", "f32", "--order", "CDAB"}, "3.25", "f32", "CDAB", 3.25, "3.25",
         {0x0000, 0x4050}, nullptr},
        {"s16_has_no_order", {"--type", "s16"}, "-2", "s16", nullptr, -2, "-2",
         {0xFFFE}, nullptr},
        {"u32_outside_its_limit", {"--type", "u32", "--expect", "0..10"}, "70000", "u32", "ABCD",
         70000, "70000", {0x0001, 0x1170}, "0..10"},
        {"untyped", {}, "4050", nullptr, nullptr, 0x4050, "", {}, nullptr},
    };
    Start({});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        const std::string path = dir.filePath("journal.jsonl").toStdString();
        std::vector<std::string> write = {"--journal", path};
        std::vector<std::string> read = write;
        for (const std::string& option : c.options)
            if (option != "--expect" && option != "0..10")
                write.push_back(option);
        write.insert(write.end(), {"write-registers", "10", c.written});
        read.insert(read.end(), c.options.begin(), c.options.end());
        read.insert(read.end(), {"read-registers", "10", "1"});
        ASSERT_EQ(Cli(write).status, 0);
        ASSERT_EQ(Cli(read).status, c.expect ? 5 : 0);
        const auto lines = JournalLines(QString::fromStdString(path));
        ASSERT_EQ(lines.size(), 6u);
        EXPECT_FALSE(lines[1].contains("type")) << "a write brings no values back";
        const QJsonObject& r = lines[4];
        EXPECT_EQ(r["values"].toArray().size(), static_cast<qsizetype>(c.registers.size() +
                                                                     (c.type ? 0 : 1)));
        if (c.type == nullptr) {
            EXPECT_FALSE(r.contains("type") || r.contains("order") || r.contains("typed"));
            continue;
        }
        EXPECT_EQ(r["type"].toString(), c.type);
        EXPECT_EQ(r.contains("order"), c.order != nullptr);
        if (c.order != nullptr) {
            EXPECT_EQ(r["order"].toString(), c.order);
        }
        const QJsonArray typed = r["typed"].toArray();
        ASSERT_EQ(typed.size(), 1);
        const QJsonObject v = typed[0].toObject();
        EXPECT_EQ(v["address"].toInt(), 0x10);
        EXPECT_EQ(v["value"].toDouble(), c.value);
        EXPECT_EQ(v["text"].toString(), c.text);
        EXPECT_EQ(v["type"].toString(), c.type);
        QJsonArray registers;
        for (const int word : c.registers)
            registers.append(word);
        EXPECT_EQ(v["registers"].toArray(), registers);
        EXPECT_EQ(v.contains("within"), c.expect != nullptr);
        if (c.expect != nullptr) {
            EXPECT_EQ(v["expect"].toString(), c.expect);
            EXPECT_FALSE(v["within"].toBool());
        }
        // The same object as --json's values.
        std::vector<std::string> json = {"--no-journal", "--json"};
        json.insert(json.end(), c.options.begin(), c.options.end());
        json.insert(json.end(), {"read-registers", "10", "1"});
        const std::vector<QJsonObject> shown = JsonLines(Cli(json).out);
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0]["values"].toArray()[0].toObject(), v);
    }
}

TEST_F(CliJournal, NoJournalWritesNothing) {
    Start({});
    QTemporaryDir dir;
    const QString path = dir.filePath("journal.jsonl");
    // The refusal beats an explicit path: both options are given, and the file must not even be
    // created.
    ASSERT_EQ(Cli({"--no-journal", "--journal", path.toStdString(), "read-registers", "0"}).status,
              0);
    EXPECT_FALSE(QFile::exists(path));
}

} // namespace
} // namespace cli_test
