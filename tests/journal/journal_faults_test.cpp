// The journal's file under faults made for real: a file size limit, a line left unended, a
// day file deleted or rotated away while the program runs (a full disk, filled and freed
// twice: journal_gaps_test.cpp).
#include "journal/journal.h"
#include "tests/journal/journal_samples.h"
#include "protocol/modbus_rtu.h"
#include "tests/support/named_rows.h"

#include <QByteArray>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <csignal>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using journal::Journal;
using journal::Place;
using ravelin_test::PrintTo;

std::chrono::year_month_day Today() {
    const QDate today = QDate::currentDate();
    return std::chrono::year_month_day{std::chrono::year{today.year()},
                                       std::chrono::month{static_cast<unsigned>(today.month())},
                                       std::chrono::day{static_cast<unsigned>(today.day())}};
}

using journal_samples::ReadOf;

QByteArray Contents(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Every line whole: each parses on its own and the file ends with a line end.
void ExpectWholeLines(const QByteArray& all, std::size_t expected) {
    EXPECT_TRUE(all.isEmpty() || all.endsWith('\n')) << "a torn last line";
    std::size_t lines = 0;
    for (const QByteArray& line : all.split('\n')) {
        if (line.isEmpty())
            continue;
        ++lines;
        QJsonParseError error{};
        QJsonDocument::fromJson(line, &error);
        EXPECT_EQ(error.error, QJsonParseError::NoError) << line.left(200).toStdString();
    }
    EXPECT_EQ(lines, expected);
}

class JournalFaults : public ::testing::Test {
protected:
    QString folder() const { return dir_.filePath("state/ravelin"); }
    QString dayFile() const {
        return QString::fromStdString(journal::DayFilePath(folder().toStdString(), Today()));
    }
    Journal dayFiles() {
        return Journal({Place::Kind::DayFiles, folder().toStdString()}, "console");
    }
    QTemporaryDir dir_;
};

// The size limit of the process is a real short write: the kernel writes up to the limit, then
// refuses with EFBIG. Root is held to it as well.
TEST_F(JournalFaults, LineCutShortByAFileSizeLimitIsTakenBackAndTheNextStandsAlone) {
    Journal j = dayFiles();
    j.transaction(ReadOf(1));
    const QByteArray first = Contents(dayFile());
    ASSERT_FALSE(first.isEmpty());

    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    struct sigaction before {};
    ASSERT_EQ(::sigaction(SIGXFSZ, &ignore, &before), 0);
    rlimit limit{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &limit), 0);
    const rlimit saved = limit;
    limit.rlim_cur = static_cast<rlim_t>(first.size()) + 100; // room for part of the next line
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limit), 0);
    testing::internal::CaptureStderr();
    j.transaction(ReadOf(125));
    const std::string said = testing::internal::GetCapturedStderr();
    ::setrlimit(RLIMIT_FSIZE, &saved);
    ::sigaction(SIGXFSZ, &before, nullptr);

    EXPECT_EQ(Contents(dayFile()), first) << "the torn line is cut back off";
    EXPECT_NE(said.find(std::strerror(EFBIG)), std::string::npos)
        << "the system's reason: " << said;
    j.transaction(ReadOf(3));
    const QByteArray all = Contents(dayFile());
    ExpectWholeLines(all, 3);
    EXPECT_TRUE(all.mid(first.size()).startsWith("{\"time\":")) << "the gap starts its own line";
    EXPECT_TRUE(all.contains("\"event\":\"resumed\",\"lost\":1,")) << all.toStdString();
}

// A line another writer left without its end (a crash): the next line starts on its own.
TEST_F(JournalFaults, ALineLeftUnendedIsEndedBeforeTheNext) {
    ASSERT_TRUE(QDir().mkpath(folder()));
    QFile file(dayFile());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("{\"time\":\"2026-12-18T00:00:00.000Z\",\"late\":\"01 0");
    file.close();
    Journal j = dayFiles();
    j.transaction(ReadOf(1));
    const QList<QByteArray> lines = Contents(dayFile()).split('\n');
    ASSERT_GE(lines.size(), 2);
    EXPECT_TRUE(lines[1].startsWith("{\"time\":")) << lines[1].toStdString();
}

struct MovedRow {
    const char* name;
    bool rotate;   // renamed away, else deleted
    bool recreate; // a new empty file put in its place, as a rotation may
};

class DayFileMoved : public JournalFaults, public ::testing::WithParamInterface<MovedRow> {};

TEST_P(DayFileMoved, TheNextLineGoesToTheFileThePathNames) {
    Journal j = dayFiles();
    j.transaction(ReadOf(1));
    const QString rotated = dayFile() + ".1";
    if (GetParam().rotate)
        ASSERT_TRUE(QFile::rename(dayFile(), rotated));
    else
        ASSERT_TRUE(QFile::remove(dayFile()));
    if (GetParam().recreate) {
        QFile fresh(dayFile());
        ASSERT_TRUE(fresh.open(QIODevice::WriteOnly));
    }
    j.closed("COM1", "/dev/pts/9");
    const QByteArray now = Contents(dayFile());
    EXPECT_TRUE(now.contains("\"event\":\"close\"")) << now.toStdString();
    ExpectWholeLines(now, 1);
    if (GetParam().rotate)
        ExpectWholeLines(Contents(rotated), 1);
}

INSTANTIATE_TEST_SUITE_P(Moved, DayFileMoved,
                         ::testing::Values(MovedRow{"Deleted", false, false},
                                           MovedRow{"Rotated", true, false},
                                           MovedRow{"RotatedAndCreatedAnew", true, true},
                                           MovedRow{"DeletedAndCreatedAnew", false, true}),
                         ravelin_test::RowName());

} // namespace
