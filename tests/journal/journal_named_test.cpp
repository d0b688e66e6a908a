// What may stand where --journal FILE points: a plain file of the user, a link of the user to
// one, or something planted (a FIFO, a device, a link to nowhere, a link or a file of another
// user). Only the user's own plain file is written; anything else is refused with its reason,
// at once, and the command goes on.
#include "journal/journal.h"
#include "tests/journal/journal_samples.h"
#include "protocol/modbus_rtu.h"
#include "tests/support/named_rows.h"

#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using journal::Journal;
using journal::Place;
using ravelin_test::PrintTo;

constexpr uid_t kNobody = 65534;

using journal_samples::Sample;

QByteArray Contents(const std::string& path) {
    QFile file(QString::fromStdString(path));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool MakeFile(const std::string& path, uid_t owner) {
    QFile file(QString::fromStdString(path));
    if (!file.open(QIODevice::WriteOnly) || file.write("kept\n") != 5)
        return false;
    file.close();
    return owner == ::geteuid() || ::chown(path.c_str(), owner, owner) == 0;
}

// What a row plants in `dir`: the path given to --journal and the file a written line lands
// in (empty when none should exist). False when it cannot be planted.
struct Planted {
    std::string given;
    std::string target;
};

struct NamedRow {
    const char* name;
    bool needsRoot; // only root can give a file or a link to another user
    bool (*plant)(const std::string& dir, Planted& p);
    bool written;     // the line lands in the target
    const char* says; // the reason said on stderr when refused
};

bool OwnFile(const std::string& dir, Planted& p) {
    p = {dir + "/mine.jsonl", dir + "/mine.jsonl"};
    return MakeFile(p.target, ::geteuid());
}

bool NoFileYet(const std::string& dir, Planted& p) {
    p = {dir + "/new.jsonl", dir + "/new.jsonl"};
    return true;
}

bool OwnLinkToOwnFile(const std::string& dir, Planted& p) {
    p = {dir + "/link.jsonl", dir + "/mine.jsonl"};
    return MakeFile(p.target, ::geteuid()) && ::symlink(p.target.c_str(), p.given.c_str()) == 0;
}

bool LinkOfAnotherUser(const std::string& dir, Planted& p) {
    p = {dir + "/link.jsonl", dir + "/mine.jsonl"};
    return MakeFile(p.target, ::geteuid()) && ::symlink(p.target.c_str(), p.given.c_str()) == 0 &&
           ::lchown(p.given.c_str(), kNobody, kNobody) == 0;
}

bool OwnLinkToAnotherUsersFile(const std::string& dir, Planted& p) {
    p = {dir + "/link.jsonl", dir + "/theirs.jsonl"};
    return MakeFile(p.target, kNobody) && ::symlink(p.target.c_str(), p.given.c_str()) == 0;
}

bool FileOfAnotherUser(const std::string& dir, Planted& p) {
    p = {dir + "/theirs.jsonl", dir + "/theirs.jsonl"};
    return MakeFile(p.target, kNobody);
}

bool Fifo(const std::string& dir, Planted& p) {
    p = {dir + "/fifo", ""};
    return ::mkfifo(p.given.c_str(), 0600) == 0;
}

bool OwnLinkToFifo(const std::string& dir, Planted& p) {
    p = {dir + "/link.jsonl", ""};
    const std::string fifo = dir + "/fifo";
    return ::mkfifo(fifo.c_str(), 0600) == 0 && ::symlink(fifo.c_str(), p.given.c_str()) == 0;
}

bool Device(const std::string&, Planted& p) {
    p = {"/dev/null", ""};
    return true;
}

bool OwnLinkToDevice(const std::string& dir, Planted& p) {
    p = {dir + "/link.jsonl", ""};
    return ::symlink("/dev/null", p.given.c_str()) == 0;
}

bool DanglingLink(const std::string& dir, Planted& p) {
    p = {dir + "/link.jsonl", ""};
    return ::symlink((dir + "/made-by-the-link").c_str(), p.given.c_str()) == 0;
}

class NamedFile : public ::testing::TestWithParam<NamedRow> {
protected:
    QTemporaryDir dir_;
};

TEST_P(NamedFile, OnlyTheUsersOwnPlainFileIsWritten) {
    const NamedRow& row = GetParam();
    if (row.needsRoot && ::geteuid() != 0)
        GTEST_SKIP() << "only root can give a file or a link to another user";
    Planted p;
    const std::string dir = dir_.path().toStdString();
    ASSERT_TRUE(row.plant(dir, p)) << std::strerror(errno);
    const QByteArray before = Contents(p.target);

    // A write that waits for a FIFO's reader, or an open that does, ends the test here.
    ::alarm(20);
    Journal j({Place::Kind::File, p.given}, "cli");
    testing::internal::CaptureStderr();
    EXPECT_FALSE(j.transaction(Sample()).empty()) << "the command goes on";
    j.closed("COM1", "/dev/pts/9");
    const std::string said = testing::internal::GetCapturedStderr();
    ::alarm(0);

    const QByteArray after = Contents(p.target);
    if (row.written) {
        EXPECT_EQ(said, "");
        EXPECT_TRUE(after.startsWith(before)) << "what was there stays";
        EXPECT_EQ(after.mid(before.size()).count('\n'), 2) << after.toStdString();
        EXPECT_TRUE(after.contains("\"event\":\"close\"")) << after.toStdString();
        return;
    }
    EXPECT_EQ(after, before) << "the target was written to";
    EXPECT_NE(said.find("the journal cannot be written to " + p.given), std::string::npos) << said;
    EXPECT_NE(said.find(row.says), std::string::npos) << said;
    EXPECT_EQ(said.find('\n'), said.size() - 1) << "said once: " << said;
    EXPECT_FALSE(QFile::exists(dir_.filePath("made-by-the-link")))
        << "the dangling link's target was made";
}

INSTANTIATE_TEST_SUITE_P(
    Planted, NamedFile,
    ::testing::Values(NamedRow{"OwnFile", false, OwnFile, true, ""},
                      NamedRow{"NoFileYet", false, NoFileYet, true, ""},
                      NamedRow{"OwnLinkToOwnFile", false, OwnLinkToOwnFile, true, ""},
                      NamedRow{"Fifo", false, Fifo, false,
                               "it is a FIFO or socket, not a plain file"},
                      NamedRow{"OwnLinkToFifo", false, OwnLinkToFifo, false,
                               "what the symbolic link leads to is a FIFO or socket"},
                      NamedRow{"Device", false, Device, false, "it is a device, not a plain file"},
                      NamedRow{"OwnLinkToDevice", false, OwnLinkToDevice, false,
                               "what the symbolic link leads to is a device"},
                      NamedRow{"DanglingLink", false, DanglingLink, false,
                               "it is a symbolic link that leads nowhere"},
                      NamedRow{"LinkOfAnotherUser", true, LinkOfAnotherUser, false,
                               "it is a symbolic link of another user"},
                      NamedRow{"OwnLinkToAnotherUsersFile", true, OwnLinkToAnotherUsersFile, false,
                               "what the symbolic link leads to belongs to another user"},
                      NamedRow{"FileOfAnotherUser", true, FileOfAnotherUser, false,
                               "it belongs to another user"}),
    ravelin_test::RowName());

// The file a --journal FILE names is looked at for every line: one swapped for a FIFO while
// the program runs is refused too, not written into.
TEST(NamedFileSwapped, AFifoPutInPlaceOfTheFileIsRefused) {
    QTemporaryDir dir;
    const std::string path = dir.filePath("j.jsonl").toStdString();
    Journal j({Place::Kind::File, path}, "cli");
    j.transaction(Sample());
    ASSERT_EQ(::unlink(path.c_str()), 0);
    ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
    ::alarm(20);
    testing::internal::CaptureStderr();
    for (int k = 0; k < 400; ++k) // far more than a pipe holds, were it written
        j.transaction(Sample());
    const std::string said = testing::internal::GetCapturedStderr();
    ::alarm(0);
    EXPECT_NE(said.find("FIFO"), std::string::npos) << said;
}

} // namespace
