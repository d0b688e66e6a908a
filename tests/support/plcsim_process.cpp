/*
 * Spawns the PLCSIM_PATH program with its stdout, and stderr on request, on pipes, learns from its
 * first line which device it serves, and exchanges bytes over that device. Construction runs
 * Spawn, ReadFirstLine and OpenPort in that order; the first failure fills error_ and leaves
 * started_ false instead of throwing. Exchange, Write and SetBaud need the descriptor that
 * OpenPort leaves in port_. pid_ marks a child not yet reaped: Stop and WaitExit reset it to -1,
 * so once one has reaped the child the other returns -1.
 */
#include "tests/support/plcsim_process.h"
#include "tests/support/timed_read.h"

#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

extern char** environ;

namespace plcsim_test {

namespace {

using ravelin_test::MsLeft;
using ravelin_test::ReadOnce;
using Clock = std::chrono::steady_clock;

// The one reading of plcsim's first line.
std::string DeviceNamedBy(const std::string& firstLine) {
    const std::string com1 = "RAVELIN_COM1=";
    // rfind from position 0 can match only at the start, so this is a prefix test:
    // "RAVELIN_COM1=/dev/pts/3" gives "/dev/pts/3".
    if (firstLine.rfind(com1, 0) == 0)
        return firstLine.substr(com1.size());
    if (firstLine.rfind("modbus-tcp:", 0) == 0)
        return firstLine;
    return "";
}

} // namespace

PlcsimProcess::PlcsimProcess(const std::vector<std::string>& args, bool captureStderr,
                             bool openPort) {
    started_ = Spawn(args, captureStderr) && ReadFirstLine() && (!openPort || OpenPort());
}

PlcsimProcess::~PlcsimProcess() {
    Stop();
    for (int fd : {stdout_, stderr_, port_}) {
        if (fd >= 0) {
            close(fd);
        }
    }
}

bool PlcsimProcess::Spawn(const std::vector<std::string>& args, bool captureStderr) {
    int out[2];
    int err[2] = {-1, -1};
    if (pipe2(out, O_CLOEXEC) != 0 || (captureStderr && pipe2(err, O_CLOEXEC) != 0)) {
        error_ = std::string("pipe: ") + std::strerror(errno);
        return false;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    if (captureStderr) {
        posix_spawn_file_actions_adddup2(&actions, err[1], STDERR_FILENO);
    }
    std::vector<char*> argv{const_cast<char*>(PLCSIM_PATH)};
    for (const std::string& a : args) {
        argv.push_back(const_cast<char*>(a.c_str()));
    }
    argv.push_back(nullptr);
    const int rc = posix_spawn(&pid_, PLCSIM_PATH, &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // With the write ends closed here, the child's exit can bring end of file on the pipes; a copy
    // kept open would hold it back.
    close(out[1]);
    stdout_ = out[0];
    if (captureStderr) {
        close(err[1]);
        stderr_ = err[0];
    }
    // posix_spawn returns the error number itself, so rc is read rather than errno; pid_ goes back
    // to -1 so that Stop has nothing to signal.
    if (rc != 0) {
        pid_ = -1;
        error_ = std::string("posix_spawn " PLCSIM_PATH ": ") + std::strerror(rc);
        return false;
    }
    return true;
}

// One ten-second deadline covers all the reads. An unrecognised line still counts as success, with
// an empty devicePath_; OpenPort is what refuses it.
bool PlcsimProcess::ReadFirstLine() {
    const auto deadline = Clock::now() + std::chrono::seconds(10);
    std::string text;
    while (text.find('\n') == std::string::npos && ReadOnce(stdout_, MsLeft(deadline), text)) {
    }
    const auto end = text.find('\n');
    if (end == std::string::npos) {
        error_ = "no first line from plcsim, got '" + text + "'";
        return false;
    }
    firstLine_ = text.substr(0, end);
    devicePath_ = DeviceNamedBy(firstLine_);
    return true;
}

bool PlcsimProcess::OpenPort() {
    if (devicePath_.rfind("/dev/", 0) != 0) {
        error_ = "unexpected first line '" + firstLine_ + "'";
        return false;
    }
    const std::string& path = devicePath_;
    const int fd = open(path.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    termios tio{};
    if (fd < 0 || tcgetattr(fd, &tio) != 0) {
        error_ = path + ": " + std::strerror(errno);
        if (fd >= 0) {
            close(fd);
        }
        return false;
    }
    // Without raw mode the line discipline could echo, translate or hold back binary bytes.
    cfmakeraw(&tio);
    tcsetattr(fd, TCSANOW, &tio);
    port_ = fd;
    return true;
}

// A short or failed write returns the same empty reply as silence. `expected` ends the reading but
// does not trim what came.
Bytes PlcsimProcess::Exchange(const Bytes& request, std::size_t expected, int extraWaitMs) {
    Bytes reply;
    if (write(port_, request.data(), request.size()) != static_cast<ssize_t>(request.size())) {
        return reply;
    }
    const auto deadline = Clock::now() + std::chrono::milliseconds(kReplyWaitMs + extraWaitMs);
    std::string text;
    while ((expected == 0 || text.size() < expected) && ReadOnce(port_, MsLeft(deadline), text)) {
    }
    return Bytes(text.begin(), text.end());
}

bool PlcsimProcess::Write(const Bytes& bytes) {
    return write(port_, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
}

bool PlcsimProcess::SetBaud(int baud) {
    termios tio{};
    if (tcgetattr(port_, &tio) != 0)
        return false;
    const speed_t speed = baud == 19200 ? B19200 : B9600;
    cfsetispeed(&tio, speed);
    cfsetospeed(&tio, speed);
    return tcsetattr(port_, TCSANOW, &tio) == 0;
}

// Text gathered by earlier calls counts too, so a needle already seen returns at once; without
// captured stderr the result is empty.
std::string PlcsimProcess::StderrUntil(const std::string& needle, int waitMs) {
    const auto deadline = Clock::now() + std::chrono::milliseconds(waitMs);
    while (stderrText_.find(needle) == std::string::npos && stderr_ >= 0 &&
           ReadOnce(stderr_, MsLeft(deadline), stderrText_)) {
    }
    return stderrText_;
}

int PlcsimProcess::Stop() {
    if (pid_ < 0) {
        return -1;
    }
    kill(pid_, SIGTERM);
    int status = 0;
    while (waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
    }
    pid_ = -1;
    return status;
}

// Tries to reap before looking at the deadline, so even a very short wait checks once. On timeout
// pid_ is kept, and Stop can still end the child.
int PlcsimProcess::WaitExit(int waitMs) {
    const auto deadline = Clock::now() + std::chrono::milliseconds(waitMs);
    while (pid_ >= 0) {
        int status = 0;
        if (waitpid(pid_, &status, WNOHANG) == pid_) {
            pid_ = -1;
            return status;
        }
        if (MsLeft(deadline) == 0) {
            break;
        }
        poll(nullptr, 0, 10);
    }
    return -1;
}

} // namespace plcsim_test
