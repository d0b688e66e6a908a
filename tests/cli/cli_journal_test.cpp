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

TEST_F(CliJournal, NoJournalWritesNothing) {
    Start({});
    QTemporaryDir dir;
    const QString path = dir.filePath("journal.jsonl");
    ASSERT_EQ(Cli({"--no-journal", "--journal", path.toStdString(), "read-registers", "0"}).status,
              0);
    EXPECT_FALSE(QFile::exists(path));
}

} // namespace
} // namespace cli_test
