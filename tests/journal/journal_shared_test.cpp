// One file written by many programs at once, as a day file is when several ravelin-cli and a
// console run: every line whole, none blank, none lost. Lines span pages, so that another
// writer can see a line only partly in unless the look at the last byte and the write are
// one step.
#include "journal/journal.h"
#include "protocol/modbus_rtu.h"

#include <QByteArray>
#include <QFile>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

using journal::Journal;
using journal::Place;

constexpr int kWriters = 20;
constexpr int kLinesEach = 300;

// A read of 100 registers: a line of about 6 KB.
journal::Transaction WideRead() {
    journal::Transaction t;
    t.command = "Read register";
    t.port = "COM1";
    t.status = protocol::Status::Correct;
    t.verdict = "Correct!";
    t.response.assign(5 + 2 * 100, 0x10);
    for (int k = 0; k < 100; ++k)
        t.values.push_back({"R 0000 \xEF\xBC\x9A"
                            "1010",
                            k, 0x1010});
    return t;
}

TEST(JournalShared, TwentyWritersLeaveOnlyWholeLinesAndNoBlankOne) {
    QTemporaryDir dir;
    const std::string path = dir.filePath("shared.jsonl").toStdString();
    const journal::Transaction read = WideRead();
    std::vector<pid_t> writers;
    for (int w = 0; w < kWriters; ++w) {
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            Journal j({Place::Kind::File, path}, "cli");
            for (int k = 0; k < kLinesEach; ++k)
                j.transaction(read);
            ::_exit(0);
        }
        writers.push_back(pid);
    }
    for (const pid_t pid : writers) {
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }

    QFile file(QString::fromStdString(path));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray all = file.readAll();
    ASSERT_TRUE(all.endsWith('\n'));
    const QList<QByteArray> lines = all.left(all.size() - 1).split('\n');
    int blank = 0;
    int broken = 0;
    for (const QByteArray& line : lines) {
        QJsonParseError error{};
        if (line.isEmpty())
            ++blank;
        else if (QJsonDocument::fromJson(line, &error).isNull() || error.error != 0)
            ++broken;
    }
    EXPECT_EQ(blank, 0) << "blank lines among " << lines.size();
    EXPECT_EQ(broken, 0) << "torn lines among " << lines.size();
    EXPECT_EQ(lines.size(), kWriters * kLinesEach);
}

} // namespace
