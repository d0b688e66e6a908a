// What someone may plant in the state folder where today's day file goes: a link to a file
// of theirs, a link to nowhere, a FIFO, a file of another user. Nothing of it is followed or
// written to, and the folders the journal makes are the user's alone.
#include "journal/journal.h"
#include "tests/journal/journal_samples.h"
#include "protocol/modbus_rtu.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using journal::Journal;
using journal::Place;

// The tests put something at the day file's path, or in place of its folder, before a fresh
// journal writes one transaction, then look at both the file system and the text on stderr. The
// fixture has the real state folder ready first, so the planted thing is the one oddity the
// journal meets. The last test plants nothing and reads the modes of what the journal creates. The
// day file's path is built from the local date, so it matches only while the journal picks that
// same day.
std::chrono::year_month_day Today() {
    const QDate today = QDate::currentDate();
    return std::chrono::year_month_day{std::chrono::year{today.year()},
                                       std::chrono::month{static_cast<unsigned>(today.month())},
                                       std::chrono::day{static_cast<unsigned>(today.day())}};
}

using journal_samples::Sample;

class JournalPlanted : public ::testing::Test {
protected:
    // EXPECT and not ASSERT, because a constructor cannot use the fatal form, which returns from
    // the function.
    JournalPlanted() { EXPECT_TRUE(QDir().mkpath(folder())); }
    QString folder() const { return dir_.filePath("state/ravelin"); }
    std::string dayFile() const { return journal::DayFilePath(folder().toStdString(), Today()); }
    // One transaction through a fresh journal; what it said on stderr.
    std::string writeOne() {
        // The journal is made after the test has planted its obstacle. Capture starts after
        // construction, so the returned text holds only what the write itself says. A refused file
        // must still leave transaction() with a non-empty result.
        Journal j({Place::Kind::DayFiles, folder().toStdString()}, "console");
        testing::internal::CaptureStderr();
        EXPECT_FALSE(j.transaction(Sample()).empty()) << "the command goes on";
        return testing::internal::GetCapturedStderr();
    }
    // GoogleTest builds a new fixture for each test, so nothing planted here reaches another one;
    // the folder goes when the fixture does.
    QTemporaryDir dir_;
};

TEST_F(JournalPlanted, ALinkToAnotherFileIsNotFollowed) {
    const QString target = dir_.filePath("theirs");
    QFile file(target);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("kept\n");
    file.close();
    // symlink() fails on an existing name, so this also shows that no day file was there yet.
    ASSERT_EQ(::symlink(target.toLocal8Bit().constData(), dayFile().c_str()), 0);
    const std::string said = writeOne();
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), "kept\n") << "the link's target gained a line";
    EXPECT_NE(said.find("symbolic link"), std::string::npos) << said;
}

TEST_F(JournalPlanted, ALinkToNowhereCreatesNothing) {
    const QString target = dir_.filePath("made-by-the-link");
    ASSERT_EQ(::symlink(target.toLocal8Bit().constData(), dayFile().c_str()), 0);
    const std::string said = writeOne();
    // An ordinary open with O_CREAT goes through a dangling link and creates its target, so the
    // target's absence is the proof.
    EXPECT_FALSE(QFile::exists(target)) << "the dangling link's target was created";
    EXPECT_NE(said.find("journal cannot be written"), std::string::npos) << said;
}

TEST_F(JournalPlanted, AFifoIsRefusedWithoutWaitingForAReader) {
    // A blocking open of a FIFO for writing waits for a reader, and none comes here: such an open
    // would hang the test instead of failing it.
    ASSERT_EQ(::mkfifo(dayFile().c_str(), 0600), 0);
    const std::string said = writeOne();
    EXPECT_NE(said.find("not a plain file"), std::string::npos) << said;
}

TEST_F(JournalPlanted, AFileOfAnotherUserIsNotWritten) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "only root can give a file to another user";
    QFile file(QString::fromStdString(dayFile()));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    // Root can write to this file whoever owns it, so the refusal cannot come from the system's
    // permission check; the journal has to compare owners itself.
    ASSERT_EQ(::chown(dayFile().c_str(), 65534, 65534), 0);
    const std::string said = writeOne();
    EXPECT_EQ(QFile(QString::fromStdString(dayFile())).size(), 0);
    EXPECT_NE(said.find("another user"), std::string::npos) << said;
}

// The state folder itself swapped for a link: the day file would land wherever it points.
TEST_F(JournalPlanted, AStateFolderThatIsALinkIsNotFollowed) {
    const QString elsewhere = dir_.filePath("elsewhere");
    ASSERT_TRUE(QDir().mkpath(elsewhere));
    // The real folder must go first, since a link cannot be made over an existing name.
    ASSERT_TRUE(QDir(folder()).removeRecursively());
    ASSERT_EQ(::symlink(elsewhere.toLocal8Bit().constData(), folder().toLocal8Bit().constData()),
              0);
    const std::string said = writeOne();
    EXPECT_TRUE(QDir(elsewhere).isEmpty()) << "a day file was made through the link";
    EXPECT_NE(said.find("symbolic link"), std::string::npos) << said;
}

TEST_F(JournalPlanted, AStateFolderOfAnotherUserIsNotWritten) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "only root can give a folder to another user";
    ASSERT_EQ(::chown(folder().toLocal8Bit().constData(), 65534, 65534), 0);
    const std::string said = writeOne();
    EXPECT_FALSE(QFile::exists(QString::fromStdString(dayFile())));
    EXPECT_NE(said.find("another user"), std::string::npos) << said;
}

TEST_F(JournalPlanted, FoldersTheJournalMakesAreTheUsersAlone) {
    const QString fresh = dir_.filePath("fresh/state/ravelin");
    Journal j({Place::Kind::DayFiles, fresh.toStdString()}, "console");
    j.transaction(Sample());
    // The parents are checked as well as the last folder: a plain mkdir with mode 0777 under umask
    // 022 would leave 0755 on them.
    for (const QString& made : {dir_.filePath("fresh"), dir_.filePath("fresh/state"), fresh}) {
        SCOPED_TRACE(made.toStdString());
        struct stat info {};
        ASSERT_EQ(::stat(made.toLocal8Bit().constData(), &info), 0);
        // The mask drops the file type bits that st_mode also carries.
        EXPECT_EQ(info.st_mode & 0777, 0700u);
    }
    struct stat info {};
    const std::string day = journal::DayFilePath(fresh.toStdString(), Today());
    ASSERT_EQ(::stat(day.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u) << "the day file too";
}

} // namespace
