// One device, one owner, by whatever name it is opened and even as root (who passes both the
// lock file, which goes by name, and exclusive mode); and names Qt cannot lock or open as
// given (lock file name past 255 bytes, not UTF-8) still open the device, or say why not.
#include "tests/serial/comm_fixture.h"
#include "tests/support/named_rows.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using ravelin_test::PrintTo;

bool IsRoot() {
    return ::geteuid() == 0;
}

// A folder of our own under /tmp, gone at the end.
class TempDir {
public:
    // mkdtemp fills in the X's in place, so the name has to be a writable array; if it fails,
    // path_ stays empty.
    TempDir() {
        char name[] = "/tmp/ravelin-owner-XXXXXX";
        if (::mkdtemp(name) != nullptr)
            path_ = name;
    }
    ~TempDir() {
        // The error_code overload keeps a failed removal from throwing out of the destructor.
        std::error_code ec;
        if (!path_.empty())
            std::filesystem::remove_all(path_, ec);
    }
    // A copy would remove the same folder while the original still uses it.
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

// "/dev/pts/5" as "/dev/pts/./././.../5": the same file, a name of `length` bytes or more.
std::string LongAlias(const std::string& path, std::size_t length) {
    const std::size_t slash = path.rfind('/');
    std::string alias = path.substr(0, slash + 1);
    // For "/dev/pts/5" and 300 the folder part has 9 bytes and the last part 1, so 145 rounds of
    // "./" give exactly 300; "/dev/pts/12" ends at 301, because each round adds two bytes.
    while (alias.size() + (path.size() - slash - 1) < length)
        alias += "./";
    return alias + path.substr(slash + 1);
}

// An empty result means the port opened. Exceptions other than SerialError pass through and fail
// the test.
std::string OpenError(CMSComm& comm) {
    try {
        comm.SetPortOpen(true);
    } catch (const SerialError& error) {
        return error.what();
    }
    return {};
}

class DeviceOwner : public CommOnPty {
protected:
    CMSComm second;

    // Only selects the port; the open is left to OpenError, which turns a refusal into text. env2
    // is a member so that the variable outlives this call.
    void openSecondAs(const std::string& path) {
        env2.emplace("RAVELIN_COM2", path);
        second.SetCommPort(2);
    }
    std::optional<ravelin_test::ScopedEnv> env2;
};

struct AliasCase {
    const char* name;
    // Lambdas without captures convert to this plain function pointer. An empty result means the
    // alias could not be made, and the test stops on it before opening anything.
    std::string (*alias)(const std::string& slave, const std::string& dir);
};
const AliasCase kAliasCases[] = {
    {"same_name", [](const std::string& slave, const std::string&) { return slave; }},
    {"dot_dot_name",
     [](const std::string& slave, const std::string&) {
         // "/dev/pts/7" becomes "/dev/pts/../pts/7", another string for the same node.
         return "/dev/pts/../pts/" + slave.substr(slave.rfind('/') + 1);
     }},
    {"symlink",
     [](const std::string& slave, const std::string& dir) {
         const std::string link = dir + "/tty-link";
         return ::symlink(slave.c_str(), link.c_str()) == 0 ? link : std::string();
     }},
};

class SecondName : public DeviceOwner, public ::testing::WithParamInterface<AliasCase> {};

TEST_P(SecondName, SecondOpenOfTheSameDeviceIsRefusedNamingTheHolder) {
    if (!IsRoot())
        GTEST_SKIP() << "only root passes exclusive mode; as any other user the open is "
                        "refused by the system before Ravelin looks";
    TempDir dir;
    const std::string alias = GetParam().alias(pty.slavePath(), dir.path());
    ASSERT_FALSE(alias.empty());
    OpenLikeConsole();
    openSecondAs(alias);
    const std::string error = OpenError(second);
    EXPECT_FALSE(second.GetPortOpen());
    EXPECT_NE(error.find("in use"), std::string::npos) << error;
    // Both controls live in this process, so the holder to be named is our own pid.
    EXPECT_NE(error.find("pid " + std::to_string(::getpid())), std::string::npos) << error;
    EXPECT_TRUE(comm.GetPortOpen()) << "the first owner keeps it";
    comm.SetPortOpen(false);
    EXPECT_EQ(OpenError(second), "") << "free again once the first one closes";
}

INSTANTIATE_TEST_SUITE_P(Aliases, SecondName, ::testing::ValuesIn(kAliasCases),
                         ravelin_test::RowName());

TEST_F(DeviceOwner, ProgramHoldingAFlockOnTheDeviceIsNamed) {
    // The child writes one byte here after trying the lock; without that handshake the parent
    // could open the port before the lock is held.
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) { // another program that locks the device with flock, as picocom does
        // The child has to stay in pause() with this descriptor open, since the flock goes when it
        // is closed. It leaves by signal or _exit, never by returning into the test runner.
        const int fd = ::open(pty.slavePath().c_str(), O_RDWR | O_NOCTTY);
        const char ok = (fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) == 0) ? '1' : '0';
        (void)!::write(ready[1], &ok, 1);
        ::pause();
        ::_exit(0);
    }
    ::close(ready[1]);
    // Starts as '0', so a read that gets nothing counts as a lock that was not taken. The parent
    // closed its own write end first, so a child that dies early ends the read instead of blocking
    // it.
    char ok = '0';
    (void)!::read(ready[0], &ok, 1);
    ::close(ready[0]);
    ASSERT_EQ(ok, '1');
    comm.SetCommPort(1);
    // The message is taken while the child still holds the lock. waitpid then returns only after
    // the child has ended and its lock with it, so the last open cannot race with the release.
    const std::string error = OpenError(comm);
    ::kill(child, SIGTERM);
    ::waitpid(child, nullptr, 0);
    EXPECT_FALSE(comm.GetPortOpen());
    EXPECT_NE(error.find("in use by another program"), std::string::npos) << error;
    EXPECT_NE(error.find("(pid " + std::to_string(child) + ")"), std::string::npos) << error;
    EXPECT_EQ(OpenError(comm), "") << "free once the holder is gone";
}

TEST_F(DeviceOwner, PathWithATooLongLockFileNameOpensTheDevice) {
    const std::string alias = LongAlias(pty.slavePath(), 300);
    ravelin_test::ScopedEnv longName("RAVELIN_COM1", alias);
    comm.SetCommPort(1);
    EXPECT_EQ(OpenError(comm), "");
    EXPECT_TRUE(comm.GetPortOpen());
    // Position 0 means the reported path starts with the plain slave path; the alias with its "./"
    // parts would not match there.
    EXPECT_EQ(comm.devicePath().find(pty.slavePath()), 0U) << comm.devicePath();
    pty.writeMaster({0x42});
    RunEventsUntil([&] { return comm.GetInBufferCount() > 0; });
    EXPECT_EQ(comm.GetInput(), Bytes{0x42});
}

TEST_F(DeviceOwner, MissingPathWithALongNameIsNoSuchDevice) {
    const std::string alias = LongAlias("/dev/pts/999999", 300);
    ravelin_test::ScopedEnv longName("RAVELIN_COM1", alias);
    comm.SetCommPort(1);
    const std::string error = OpenError(comm);
    EXPECT_NE(error.find("no such device (No such file or directory)"), std::string::npos) << error;
    EXPECT_EQ(error.find("Permission"), std::string::npos) << error;
}

TEST_F(DeviceOwner, NodeWhoseNameIsNotUtf8OpensTheDevice) {
    if (!IsRoot())
        GTEST_SKIP() << "making a device node takes root";
    TempDir dir;
    struct stat st {};
    ASSERT_EQ(::stat(pty.slavePath().c_str(), &st), 0);
    const std::string node = dir.path() + "/tty\xff\xfe";
    // The node gets the pty's own device number from the stat above, so it stands for the same
    // device under a name that is not valid UTF-8: the bytes 0xff and 0xfe never occur in it.
    ASSERT_EQ(::mknod(node.c_str(), S_IFCHR | 0600, st.st_rdev), 0) << std::strerror(errno);
    ravelin_test::ScopedEnv odd("RAVELIN_COM1", node);
    comm.SetCommPort(1);
    EXPECT_EQ(OpenError(comm), "");
    EXPECT_TRUE(comm.GetPortOpen());
    pty.writeMaster({0x43});
    RunEventsUntil([&] { return comm.GetInBufferCount() > 0; });
    EXPECT_EQ(comm.GetInput(), Bytes{0x43});
}

TEST_F(DeviceOwner, MissingPathThatIsNotUtf8IsNoSuchDevice) {
    // A hex escape runs on for as long as hex digits follow; the "-" ends this one after \xff.
    ravelin_test::ScopedEnv odd("RAVELIN_COM1", "/dev/ravelin-\xff-missing");
    comm.SetCommPort(1);
    const std::string error = OpenError(comm);
    EXPECT_NE(error.find("no such device (No such file or directory)"), std::string::npos) << error;
}

} // namespace
