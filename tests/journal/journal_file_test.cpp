// The journal as files: lines appended, one file per local day, the first start-up's
// pruning, and a folder that cannot be written said once.
#include "journal/journal.h"
#include "tests/journal/journal_samples.h"
#include "protocol/modbus_rtu.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using journal::Journal;
using journal::Place;

std::chrono::year_month_day Day(QDate date) {
    return std::chrono::year_month_day{std::chrono::year{date.year()},
                                       std::chrono::month{static_cast<unsigned>(date.month())},
                                       std::chrono::day{static_cast<unsigned>(date.day())}};
}

// Takes the path from the journal's own DayFilePath, so the tests here follow the naming scheme
// and do not check it.
QString DayFile(const QString& folder, QDate date) {
    return QString::fromStdString(journal::DayFilePath(folder.toStdString(), Day(date)));
}

// Parses every line on its own. The piece after the last line end is empty and skipped. A line
// that does not parse fails the test but still counts, as an empty object, so the sizes the
// callers compare stay true to the file.
std::vector<QJsonObject> ReadLines(const QString& path) {
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    std::vector<QJsonObject> lines;
    for (const QByteArray& line : file.readAll().split('\n')) {
        if (line.isEmpty())
            continue;
        QJsonParseError error{};
        lines.push_back(QJsonDocument::fromJson(line, &error).object());
        EXPECT_EQ(error.error, QJsonParseError::NoError) << line.toStdString();
    }
    return lines;
}

using journal_samples::Sample;

class JournalFile : public ::testing::Test {
protected:
    QTemporaryDir dir_;
    // Two levels that do not exist in the fresh temporary folder: a test that writes without
    // making them first also shows that the journal creates the path.
    QString folder() const { return dir_.filePath("state/ravelin"); }
};

TEST_F(JournalFile, LinesAppendToTheDayFileInOrder) {
    Journal j({Place::Kind::DayFiles, folder().toStdString()}, "console");
    j.opened("COM1", "/dev/pts/9", "9600,N,8,1");
    const std::string id = j.transaction(Sample());
    j.late(id, {0x01, 0x02});
    j.closed("COM1", "/dev/pts/9");
    // Read while the journal is still alive: the lines must be in the file without waiting for its
    // destructor.
    const auto lines = ReadLines(DayFile(folder(), QDate::currentDate()));
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0]["event"].toString(), "open");
    EXPECT_EQ(lines[1]["verdict"].toString(), "Error! No Respond!");
    EXPECT_EQ(lines[2]["late"].toString(), "01 02");
    EXPECT_EQ(lines[2]["id"].toString().toStdString(), id);
    EXPECT_EQ(lines[3]["event"].toString(), "close");
}

// The same sample goes in three times, so the ids cannot come from the content alone. Both
// journals are open on one day file at once, and three whole lines show that neither overwrote the
// other.
TEST_F(JournalFile, IdsDifferWithinARunAndBetweenRuns) {
    Journal first({Place::Kind::DayFiles, folder().toStdString()}, "console");
    Journal second({Place::Kind::DayFiles, folder().toStdString()}, "cli");
    const std::string a = first.transaction(Sample());
    const std::string b = first.transaction(Sample());
    const std::string c = second.transaction(Sample());
    EXPECT_NE(a, b);
    EXPECT_NE(a, c);
    EXPECT_NE(b, c);
    EXPECT_EQ(ReadLines(DayFile(folder(), QDate::currentDate())).size(), 3u)
        << "two programs append to one file";
}

TEST_F(JournalFile, LocalMidnightStartsANewFile) {
    Journal j({Place::Kind::DayFiles, folder().toStdString()}, "console");
    QDateTime now(QDate(2026, 12, 18), QTime(23, 59, 59, 900), Qt::LocalTime);
    // The clock holds now by reference, so changing the variable below moves the journal's time
    // without setting the clock again.
    j.setClockForTesting([&] {
        return journal::Clock::time_point(std::chrono::milliseconds(now.toMSecsSinceEpoch()));
    });
    j.transaction(Sample());
    // From 23:59:59.900 to 00:00:00.100 of the 19th: the same open journal has to change files
    // between two lines.
    now = now.addMSecs(200);
    j.transaction(Sample());
    const auto before = ReadLines(DayFile(folder(), QDate(2026, 12, 18)));
    const auto after = ReadLines(DayFile(folder(), QDate(2026, 12, 19)));
    ASSERT_EQ(before.size(), 1u);
    ASSERT_EQ(after.size(), 1u);
    // The time itself is UTC with milliseconds, whatever the local zone.
    EXPECT_EQ(before[0]["time"].toString(),
              QDateTime(QDate(2026, 12, 18), QTime(23, 59, 59, 900), Qt::LocalTime)
                  .toUTC()
                  .toString(Qt::ISODateWithMs));
    // The expected text above comes from Qt's formatting; this pins the written form itself,
    // milliseconds kept and Z for UTC.
    EXPECT_TRUE(before[0]["time"].toString().endsWith(".900Z"));
}

// The parent folder does not exist beforehand, so the journal has to create it. With a named file,
// folder() gives that file's parent, and no day-file folder appears beside it.
TEST_F(JournalFile, NamedFileTakesEverything) {
    const QString path = dir_.filePath("mine/session.jsonl");
    Journal j({Place::Kind::File, path.toStdString()}, "console");
    j.transaction(Sample());
    EXPECT_EQ(ReadLines(path).size(), 1u);
    EXPECT_EQ(j.folder(), dir_.filePath("mine").toStdString());
    EXPECT_FALSE(QDir(dir_.filePath("state")).exists());
}

// A default-constructed journal is the off state: calls stay allowed and do nothing. The empty id
// marks it off from a journal that fails to write, which still hands out ids.
TEST_F(JournalFile, OffWritesNothing) {
    Journal j;
    EXPECT_FALSE(j.enabled());
    EXPECT_EQ(j.transaction(Sample()), "");
    j.opened("COM1", "", "");
    EXPECT_TRUE(j.folder().empty());
    EXPECT_TRUE(QDir(dir_.path()).isEmpty());
}

TEST_F(JournalFile, StartUpPrunesOldDayFiles) {
    ASSERT_TRUE(QDir().mkpath(folder()));
    // The file is created now and only its name is 120 days old, so the age must be read from the
    // name. The check follows construction directly: pruning does not wait for a first line.
    const QString old = DayFile(folder(), QDate::currentDate().addDays(-120));
    QFile file(old);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    Journal j({Place::Kind::DayFiles, folder().toStdString()}, "console");
    EXPECT_FALSE(QFile::exists(old));
}

TEST_F(JournalFile, UnwritableFolderIsSaidOnceAndCommandsGoOn) {
    // A plain file where the folder should be: refused to root and users alike.
    QFile blocker(dir_.filePath("state"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    Journal j({Place::Kind::DayFiles, folder().toStdString()}, "console");
    // Capture begins after construction, so what is counted below is said by the three writes,
    // each of which fails.
    testing::internal::CaptureStderr();
    const std::string id = j.transaction(Sample());
    j.transaction(Sample());
    j.closed("COM1", "");
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_FALSE(id.empty()) << "the transaction still has its id";
    EXPECT_NE(said.find("journal cannot be written"), std::string::npos) << said;
    EXPECT_NE(said.find(folder().toStdString()), std::string::npos) << said;
    // First and last occurrence at the same place means exactly one. The two would also be equal
    // if the text were missing, which the first search above rules out.
    EXPECT_EQ(said.find("journal cannot be written"), said.rfind("journal cannot be written"))
        << "said once: " << said;
}

TEST_F(JournalFile, ReadOnlyFileIsSaidOnce) {
    if (::geteuid() == 0)
        GTEST_SKIP() << "root writes a read-only file anyway; the folder case covers root";
    const QString path = dir_.filePath("ro.jsonl");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    // The file has to exist before its mode is taken away, so that the failure comes from opening
    // it for writing and not from creating the path.
    ASSERT_EQ(::chmod(path.toLocal8Bit().constData(), 0444), 0);
    Journal j({Place::Kind::File, path.toStdString()}, "console");
    testing::internal::CaptureStderr();
    j.transaction(Sample());
    j.transaction(Sample());
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(said.find("journal cannot be written"), said.rfind("journal cannot be written"));
    EXPECT_NE(said.find("journal cannot be written"), std::string::npos) << said;
}

} // namespace
