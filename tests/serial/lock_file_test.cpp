// Lock files in /var/lock, as serial programs write and honour them: ours holds our pid as
// "%10d\n" while the line is open; a live program's lock keeps us out and names it; a lock
// whose pid is dead, or whose text is no pid, is taken over and the open says which.
#include "link/make_link.h"
#include "link/serial/lock_file_posix.h"
#include "link/serial_error.h"
#include "tests/serial/comm_fixture.h"
#include "tests/support/expect_contains.h"
#include "tests/support/named_rows.h"
#include "tests/support/pty_pair.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using ravelin_test::PrintTo;

#define SKIP_WITHOUT_LOCK_FOLDER()                                                                 \
    do {                                                                                           \
        if (::access(lock_file::kFolder, W_OK) != 0)                                               \
            GTEST_SKIP() << lock_file::kFolder << " is not writable by this user ("               \
                         << std::strerror(errno) << "): the line opens without a lock file";     \
    } while (false)

std::string TenDigits(long pid) {
    char text[16];
    std::snprintf(text, sizeof text, "%10ld\n", pid);
    return text;
}

std::string Contents(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void WriteFile(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

bool Exists(const std::string& path) {
    return ::access(path.c_str(), F_OK) == 0;
}

// A process of another program that lives until the test ends it.
class LiveProgram {
public:
    LiveProgram() {
        pid_ = ::fork();
        if (pid_ == 0) {
            ::execlp("sleep", "sleep", "600", static_cast<char*>(nullptr));
            ::_exit(127);
        }
    }
    ~LiveProgram() {
        if (pid_ > 0) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
    }
    LiveProgram(const LiveProgram&) = delete;
    LiveProgram& operator=(const LiveProgram&) = delete;
    pid_t pid() const { return pid_; }
    // Until exec has happened the child still carries our name.
    bool named(const std::string& program) const {
        for (int i = 0; i < 500; ++i) {
            if (Contents("/proc/" + std::to_string(pid_) + "/comm") == program + "\n")
                return true;
            ::usleep(10000);
        }
        return false;
    }

private:
    pid_t pid_ = -1;
};

// A pid that was ours and has ended.
long DeadPid() {
    const pid_t child = ::fork();
    if (child == 0)
        ::_exit(0);
    ::waitpid(child, nullptr, 0);
    return child;
}

class LockFile : public ::testing::Test {
protected:
    ravelin_test::PtyPair pty;
    std::string lockPath = lock_file::PathFor(pty.slavePath());
    std::unique_ptr<Link> line = MakeLink(ResolvePortName(pty.slavePath()));

    ~LockFile() override {
        line.reset();
        if (Contents(lockPath) != TenDigits(::getpid()))
            std::remove(lockPath.c_str()); // what a test planted
    }
    std::string openError() {
        try {
            line->open(LineSettings{});
        } catch (const SerialError& error) {
            return error.what();
        }
        return {};
    }
};

TEST_F(LockFile, OpenLineHoldsOurPidAsTenDigitsAndCloseRemovesIt) {
    SKIP_WITHOUT_LOCK_FOLDER();
    EXPECT_EQ(lockPath, "/var/lock/LCK.." + pty.slavePath().substr(5).replace(3, 1, "_"));
    ASSERT_EQ(openError(), "");
    EXPECT_EQ(Contents(lockPath), TenDigits(::getpid()));
    EXPECT_EQ(line->notice(), "");
    line->close();
    EXPECT_FALSE(Exists(lockPath));
}

TEST_F(LockFile, LiveProgramsLockIsHonouredAndNamesIt) {
    SKIP_WITHOUT_LOCK_FOLDER();
    LiveProgram holder;
    ASSERT_TRUE(holder.named("sleep"));
    WriteFile(lockPath, TenDigits(holder.pid()));
    const std::string error = openError();
    EXPECT_CONTAINS(error, pty.slavePath() + ": in use by another program: sleep (pid " +
                               std::to_string(holder.pid()) + ")");
    EXPECT_CONTAINS(error, lockPath);
    EXPECT_FALSE(line->isOpen());
    EXPECT_EQ(Contents(lockPath), TenDigits(holder.pid())) << "the holder's lock stays as it was";
}

struct StaleRow {
    const char* name;
    std::string (*text)(long deadPid);
    bool namesPid; // the notice names the dead pid; else it says the file holds none
};
const StaleRow kStaleRows[] = {
    {"dead_pid_ten_digits", [](long pid) { return TenDigits(pid); }, true},
    {"dead_pid_as_qt_writes_it",
     [](long pid) { return std::to_string(pid) + "\nsomeprogram\nsomehost\n"; }, true},
    {"words_are_no_pid", [](long) { return std::string("locked by me\n"); }, false},
    {"empty_file_is_no_pid", [](long) { return std::string(); }, false},
    {"binary_pid_is_no_pid", [](long) { return std::string("\x39\x30\x00\x00", 4); }, false},
    {"zero_is_no_pid", [](long) { return TenDigits(0); }, false},
};

class StaleLock : public LockFile, public ::testing::WithParamInterface<StaleRow> {};

TEST_P(StaleLock, IsTakenOverAndTheOpenSaysWhich) {
    SKIP_WITHOUT_LOCK_FOLDER();
    const long dead = DeadPid();
    ASSERT_FALSE(lock_file::IsAlive(dead));
    WriteFile(lockPath, GetParam().text(dead));
    ASSERT_EQ(openError(), "");
    EXPECT_EQ(Contents(lockPath), TenDigits(::getpid())) << "the lock is ours now";
    const std::string notice = line->notice();
    EXPECT_CONTAINS(notice, pty.slavePath() + ": took over the lock file " + lockPath);
    if (GetParam().namesPid)
        EXPECT_CONTAINS(notice, "of pid " + std::to_string(dead) + ", which is no longer running");
    else
        EXPECT_CONTAINS(notice, "which holds no pid");
    line->close();
    EXPECT_FALSE(Exists(lockPath));
}

INSTANTIATE_TEST_SUITE_P(Rows, StaleLock, ::testing::ValuesIn(kStaleRows),
                         ravelin_test::RowName());

// A lock file someone else put there after ours is theirs: closing leaves it.
TEST_F(LockFile, CloseLeavesALockThatIsNoLongerOurs) {
    SKIP_WITHOUT_LOCK_FOLDER();
    ASSERT_EQ(openError(), "");
    LiveProgram other;
    WriteFile(lockPath, TenDigits(other.pid()));
    line->close();
    EXPECT_EQ(Contents(lockPath), TenDigits(other.pid()));
}

// A lock file is for a serial port: a node that is no terminal is refused as one before its
// name in /var/lock is looked at, so a lock there is neither honoured nor taken over. A file of
// our own stands in for /dev/null, whose lock name every test opening it would share.
TEST(LockFileOfNoTerminal, IsNeitherHonouredNorTakenOver) {
    SKIP_WITHOUT_LOCK_FOLDER();
    const std::string node = ::testing::TempDir() + "ravelin-no-tty-" + std::to_string(::getpid());
    WriteFile(node, "");
    const std::string lockPath = lock_file::PathFor(node);
    LiveProgram holder;
    ASSERT_TRUE(holder.named("sleep"));
    struct Row {
        const char* name;
        std::string lock;
    };
    const Row rows[] = {
        {"live_programs_lock_would_say_in_use", TenDigits(holder.pid())},
        {"stale_lock_would_be_taken_over", TenDigits(DeadPid())},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        WriteFile(lockPath, row.lock);
        std::unique_ptr<Link> line = MakeLink(ResolvePortName(node));
        std::string error;
        try {
            line->open(LineSettings{});
        } catch (const SerialError& refused) {
            error = refused.what();
        }
        EXPECT_CONTAINS(error, "Inappropriate ioctl for device");
        EXPECT_FALSE(line->isOpen());
        EXPECT_EQ(Contents(lockPath), row.lock) << "the lock file stays as it was";
    }
    std::remove(lockPath.c_str());
    std::remove(node.c_str());
}

// Every name of one device meets at one lock file, the name other programs use for it.
TEST(LockFilePath, EveryNameOfADeviceMeetsAtOneFile) {
    ravelin_test::PtyPair pty;
    const std::string path = lock_file::PathFor(pty.slavePath());
    const std::string number = pty.slavePath().substr(pty.slavePath().rfind('/') + 1);
    EXPECT_EQ(path, "/var/lock/LCK..pts_" + number);
    EXPECT_EQ(lock_file::PathFor("/dev/pts/../pts/" + number), path);
    EXPECT_EQ(lock_file::PathFor("/dev/pts/./" + number), path);
    EXPECT_EQ(lock_file::PathFor("/dev/ttyUSB9-not-there"), "/var/lock/LCK..ttyUSB9-not-there");
}

TEST(LockFileText, PidOfReadsTheFormatsSerialProgramsWrite) {
    struct Row {
        const char* name;
        std::string text;
        long pid;
    };
    const Row rows[] = {
        {"ten_digits_right_aligned", "      4242\n", 4242},
        {"qt_lines", "4242\nravelin\nhost\n", 4242},
        {"no_newline", "4242", 4242},
        {"blanks_after", "4242  \n", 4242},
        {"empty", "", 0},
        {"only_blanks", "          \n", 0},
        {"words", "pid 4242\n", 0},
        {"negative", "     -4242\n", 0},
        {"zero", "         0\n", 0},
        {"past_a_pid", "99999999999\n", 0},
        {"binary", std::string("\x92\x10\x00\x00", 4), 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(lock_file::PidOf(row.text), row.pid);
    }
}

} // namespace

namespace {

// The console's control hands the takeover on: the console shows it under the opened note.
TEST_F(CommOnPty, StaleLockTakenOverAtOpenIsSaidOnce) {
    SKIP_WITHOUT_LOCK_FOLDER();
    const std::string lockPath = lock_file::PathFor(pty.slavePath());
    const long dead = DeadPid();
    WriteFile(lockPath, TenDigits(dead));
    OpenLikeConsole();
    EXPECT_EQ(comm.openNotice(), "COM1 (" + pty.slavePath() + "): took over the lock file " +
                                     lockPath + " of pid " + std::to_string(dead) +
                                     ", which is no longer running");
    OpenLikeConsole(); // the next open finds our own lock gone, and nothing to say
    EXPECT_EQ(comm.openNotice(), "");
    comm.SetPortOpen(false);
    EXPECT_EQ(comm.openNotice(), "");
    EXPECT_FALSE(Exists(lockPath));
}

} // namespace
