// The line's lock file is gone before its descriptor closes: once the last descriptor of a
// pseudo-terminal closes, its number is free for the next one made, whose users must not find
// our lock on it. Which of two calls comes first cannot be seen from outside the process, so
// this program watches its own close() calls; it has nothing else in it.
#include "link/make_link.h"
#include "link/serial/lock_file_posix.h"
#include "link/serial_error.h"
#include "tests/support/pty_pair.h"

#include <cerrno>
#include <cstring>
#include <gtest/gtest.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

int g_watched = -1;            // the descriptor whose close is looked at
std::string g_lockPath;        // the lock file looked for then
bool g_closed = false;         // the watched descriptor was closed
bool g_lockWasThere = false;   // and the lock file was still there when it was

} // namespace

extern "C" int close(int fd) {
    if (fd >= 0 && fd == g_watched) {
        g_closed = true;
        g_lockWasThere = ::access(g_lockPath.c_str(), F_OK) == 0;
        g_watched = -1;
    }
    return static_cast<int>(::syscall(SYS_close, fd));
}

namespace {

TEST(LockFileRelease, IsGoneBeforeTheDeviceCloses) {
    if (::access(lock_file::kFolder, W_OK) != 0)
        GTEST_SKIP() << lock_file::kFolder << " is not writable by this user ("
                     << std::strerror(errno) << "): the line opens without a lock file";
    ravelin_test::PtyPair pty;
    g_lockPath = lock_file::PathFor(pty.slavePath());
    const std::unique_ptr<Link> line = MakeLink(ResolvePortName(pty.slavePath()));
    line->open(LineSettings{});
    ASSERT_EQ(::access(g_lockPath.c_str(), F_OK), 0) << "no lock file while open";
    g_watched = static_cast<int>(line->watchHandle());
    line->close();
    EXPECT_TRUE(g_closed) << "the line's descriptor was not closed";
    EXPECT_FALSE(g_lockWasThere) << g_lockPath << " was still there when the device closed";
    EXPECT_NE(::access(g_lockPath.c_str(), F_OK), 0);
}

} // namespace
