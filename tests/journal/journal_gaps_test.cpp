// A disk that fills, frees, and fills again while the journal is written: each loss is said,
// each return of space is said with how many lines went, and the journal marks each gap with
// a "resumed" line. Two ways to fill it for real: a file size limit of the process (any user)
// and a small tmpfs in a mount namespace of its own (root).
#include "journal/journal.h"
#include "tests/journal/journal_samples.h"
#include "protocol/modbus_rtu.h"
#include "tests/support/named_rows.h"

#include <QByteArray>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using journal::Journal;
using journal::Place;
using ravelin_test::PrintTo;

using journal_samples::ReadOf;

QByteArray Contents(const std::string& path) {
    QFile file(QString::fromStdString(path));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Each way to fill runs in a child process: a limit or a mount stays there.
struct FillRow {
    const char* name;
    bool needsRoot;
    bool (*prepare)(const std::string& place); // false: this machine cannot (skip)
    bool (*fill)(const std::string& place, const std::string& file);
    bool (*free)(const std::string& place);
    int code; // the system's reason said
};

rlimit savedLimit{};

bool LimitPrepare(const std::string&) {
    // The kernel then refuses with EFBIG instead of ending the process.
    return std::signal(SIGXFSZ, SIG_IGN) != SIG_ERR && ::getrlimit(RLIMIT_FSIZE, &savedLimit) == 0;
}

bool LimitFill(const std::string&, const std::string& file) {
    struct stat info {};
    if (::stat(file.c_str(), &info) != 0)
        return false;
    rlimit limit = savedLimit;
    limit.rlim_cur = static_cast<rlim_t>(info.st_size) + 100; // room for part of a line
    return ::setrlimit(RLIMIT_FSIZE, &limit) == 0;
}

bool LimitFree(const std::string&) {
    return ::setrlimit(RLIMIT_FSIZE, &savedLimit) == 0;
}

// Only what this child sees is mounted; nothing is left behind when it ends.
bool TmpfsPrepare(const std::string& place) {
    return ::unshare(CLONE_NEWNS) == 0 &&
           ::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
           ::mount("tmpfs", place.c_str(), "tmpfs", 0, "size=64k") == 0;
}

bool TmpfsFill(const std::string& place, const std::string&) {
    const int fd = ::open((place + "/filler").c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
    const std::string page(4096, 'x');
    while (fd >= 0 && ::write(fd, page.data(), page.size()) > 0) {
    }
    const bool full = errno == ENOSPC;
    ::close(fd);
    return full;
}

bool TmpfsFree(const std::string& place) {
    return ::unlink((place + "/filler").c_str()) == 0;
}

// The child's run: a line written, three lost, one written, two lost, one written. Exit 0,
// 77 when the way to fill is not had here, else the step that failed.
int FillFreeFillFree(const FillRow& row, const std::string& place, const std::string& copy) {
    if (!row.prepare(place))
        return 77;
    const std::string file = place + "/journal.jsonl";
    Journal j({Place::Kind::File, file}, "cli");
    j.setProgramName("ravelin-cli");
    // Lines wider than a page: none fits in what the file's last page has left.
    const journal::Transaction wide = ReadOf(125);
    j.transaction(wide);
    for (const int lost : {3, 2}) {
        if (!row.fill(place, file))
            return 2;
        for (int k = 0; k < lost; ++k)
            j.transaction(wide);
        if (!row.free(place))
            return 3;
        j.transaction(ReadOf(1));
    }
    QFile::remove(QString::fromStdString(copy));
    return QFile::copy(QString::fromStdString(file), QString::fromStdString(copy)) ? 0 : 4;
}

class JournalGaps : public ::testing::TestWithParam<FillRow> {
protected:
    QTemporaryDir dir_;
};

TEST_P(JournalGaps, EachLossAndEachReturnIsSaidAndTheGapIsMarked) {
    const FillRow& row = GetParam();
    if (row.needsRoot && ::geteuid() != 0)
        GTEST_SKIP() << "mounting a 64 KiB tmpfs needs root; the size-limit row covers users";
    const std::string place = dir_.filePath("small").toStdString();
    ASSERT_EQ(::mkdir(place.c_str(), 0700), 0);
    const std::string said = dir_.filePath("said").toStdString();
    const std::string copy = dir_.filePath("copy").toStdString();
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        const int err = ::open(said.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        ::dup2(err, 2);
        ::_exit(FillFreeFillFree(row, place, copy));
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    if (WEXITSTATUS(status) == 77)
        GTEST_SKIP() << "this machine lets no tmpfs be mounted here";
    ASSERT_EQ(WEXITSTATUS(status), 0) << "the step that failed";

    const std::string reason = std::strerror(row.code);
    const std::string lossSaid = "ravelin-cli: the journal cannot be written to " + place +
                                 "/journal.jsonl (" + reason +
                                 "); its lines are lost until it can be written again\n";
    const std::string back = "ravelin-cli: the journal is written to " + place + "/journal.jsonl";
    EXPECT_EQ(Contents(said).toStdString(), lossSaid + back + " again; 3 lines were lost\n" +
                                                lossSaid + back + " again; 2 lines were lost\n");

    // written, resumed (3), written, resumed (2), written: every line whole.
    const QByteArray all = Contents(copy);
    ASSERT_TRUE(all.endsWith('\n'));
    const QList<QByteArray> lines = all.left(all.size() - 1).split('\n');
    ASSERT_EQ(lines.size(), 5) << all.left(400).toStdString();
    std::vector<QJsonObject> objects;
    for (const QByteArray& line : lines) {
        QJsonParseError error{};
        objects.push_back(QJsonDocument::fromJson(line, &error).object());
        EXPECT_EQ(error.error, QJsonParseError::NoError) << line.left(200).toStdString();
    }
    for (const auto& [at, lost] : {std::pair{1, 3}, std::pair{3, 2}}) {
        SCOPED_TRACE(at);
        const QJsonObject& gap = objects[static_cast<std::size_t>(at)];
        EXPECT_EQ(gap["event"].toString(), "resumed");
        EXPECT_EQ(gap["source"].toString(), "cli");
        EXPECT_EQ(gap["lost"].toInt(), lost);
        EXPECT_LE(gap["since"].toString(), gap["time"].toString());
        EXPECT_GE(gap["since"].toString(),
                  objects[static_cast<std::size_t>(at - 1)]["time"].toString());
        EXPECT_EQ(objects[static_cast<std::size_t>(at + 1)]["verdict"].toString(), "Correct!");
    }
}

INSTANTIATE_TEST_SUITE_P(
    Fills, JournalGaps,
    ::testing::Values(FillRow{"FileSizeLimit", false, LimitPrepare, LimitFill, LimitFree, EFBIG},
                      FillRow{"SmallTmpfs", true, TmpfsPrepare, TmpfsFill, TmpfsFree, ENOSPC}),
    ravelin_test::RowName());

} // namespace
