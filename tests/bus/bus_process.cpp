/*
 * Runs ravelin-bus and other programs as child processes on pipes, and gives tests timed reads of
 * their output and of the bus's ports. Constructing a BusProcess spawns the bus and waits for its
 * "ready" line, so the port paths are known before any test code uses them. Each timed loop fixes
 * its deadline once and gives every read only what is left, so output that trickles in cannot
 * stretch the wait. A pid_ of -1 means there is no child to signal or reap, which the destructor,
 * Signal and WaitExit all check.
 */
#include "bus_process.h"
#include "tests/support/timed_read.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

extern char** environ;

namespace bus_test {

namespace {

using ravelin_test::MsLeft;
using ravelin_test::ReadOnce;
using Clock = std::chrono::steady_clock;

// The pointers refer into `path` and `args`, so both must outlive the spawn call; the closing null
// marks the end of the list for posix_spawn.
std::vector<char*> Argv(const std::string& path, const std::vector<std::string>& args) {
    std::vector<char*> argv{const_cast<char*>(path.c_str())};
    for (const std::string& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    return argv;
}

// A child with stdin, stdout and stderr on pipes (stdin -1: /dev/null; err -1: with out).
int Spawn(const std::string& path, const std::vector<std::string>& args, int in[2], int out[2],
          int err[2]) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (in != nullptr)
        posix_spawn_file_actions_adddup2(&actions, in[0], STDIN_FILENO);
    else
        posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    // Without a separate error pipe both streams share one, so a tool's messages land in the same
    // text as its output.
    posix_spawn_file_actions_adddup2(&actions, err != nullptr ? err[1] : out[1], STDERR_FILENO);
    std::vector<char*> argv = Argv(path, args);
    int pid = -1;
    const int rc = posix_spawn(&pid, path.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // posix_spawn returns its error number directly, so success is tested on rc.
    return rc == 0 ? pid : -1;
}

} // namespace

BusProcess::BusProcess(const std::vector<std::string>& args) {
    int in[2];
    int out[2];
    int err[2];
    // Close-on-exec keeps these descriptors out of every child; the dup2 copies on 0, 1 and 2 do
    // not inherit the flag. A stray copy of the stdin write end in another child would keep
    // CloseStdin from ending the bus's input.
    if (pipe2(in, O_CLOEXEC) != 0 || pipe2(out, O_CLOEXEC) != 0 || pipe2(err, O_CLOEXEC) != 0) {
        error_ = std::string("pipe: ") + std::strerror(errno);
        return;
    }
    pid_ = Spawn(BUS_PATH, args, in, out, err);
    // The parent gives up the child's ends, or reads of stdout and stderr would never reach end of
    // file after the child exits.
    close(in[0]);
    close(out[1]);
    close(err[1]);
    stdin_ = in[1];
    stdout_ = out[0];
    stderr_ = err[0];
    if (pid_ < 0) {
        error_ = "posix_spawn " BUS_PATH " failed";
        return;
    }
    started_ = ReadPorts();
}

BusProcess::~BusProcess() {
    if (pid_ >= 0) {
        kill(pid_, SIGTERM);
        int status = 0;
        while (waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
        }
    }
    for (int fd : {stdin_, stdout_, stderr_})
        if (fd >= 0)
            close(fd);
}

bool BusProcess::ReadPorts() {
    const auto deadline = Clock::now() + std::chrono::milliseconds(kWaitMs);
    std::string text;
    while (text.find("ready\n") == std::string::npos && ReadOnce(stdout_, MsLeft(deadline), text)) {
    }
    std::size_t at = 0;
    for (std::size_t end; (end = text.find('\n', at)) != std::string::npos; at = end + 1) {
        const std::string line = text.substr(at, end - at);
        // Ports are taken in order only: with none stored the line must begin "RAVELIN_COM1=",
        // with one stored "RAVELIN_COM2=", so index k in ports_ is COM(k+1).
        const std::string name = "RAVELIN_COM" + std::to_string(ports_.size() + 1) + "=";
        if (line.rfind(name, 0) == 0)
            ports_.push_back(line.substr(name.size()));
        else if (line == "ready")
            return true;
    }
    error_ = "no \"ready\" from ravelin-bus, got '" + text + "'";
    return false;
}

void BusProcess::CloseStdin() {
    if (stdin_ >= 0)
        close(stdin_);
    stdin_ = -1;
}

void BusProcess::Signal(int signal) {
    if (pid_ >= 0)
        kill(pid_, signal);
}

// Returns the raw wait status, to be read with WIFEXITED and the like, or -1 on timeout or when
// the child was already reaped.
int BusProcess::WaitExit(int waitMs) {
    const auto deadline = Clock::now() + std::chrono::milliseconds(waitMs);
    while (pid_ >= 0) {
        int status = 0;
        if (waitpid(pid_, &status, WNOHANG) == pid_) {
            // Once reaped, the pid may be reused, so the destructor must not signal it.
            pid_ = -1;
            return status;
        }
        if (MsLeft(deadline) == 0)
            break;
        poll(nullptr, 0, 10);
    }
    return -1;
}

// Text accumulates over calls: a needle seen earlier returns at once, and a timeout returns the
// whole log so far, so callers must search the result themselves.
std::string BusProcess::StderrUntil(const std::string& needle, int waitMs) {
    const auto deadline = Clock::now() + std::chrono::milliseconds(waitMs);
    while (stderrText_.find(needle) == std::string::npos &&
           ReadOnce(stderr_, MsLeft(deadline), stderrText_)) {
    }
    return stderrText_;
}

int OpenPort(const std::string& path) {
    const int fd = open(path.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    termios tio{};
    if (fd < 0 || tcgetattr(fd, &tio) != 0) {
        if (fd >= 0)
            close(fd);
        return -1;
    }
    // Raw mode stops the terminal from echoing, holding bytes until a newline, or treating values
    // such as 0x03 as control characters.
    cfmakeraw(&tio);
    tcsetattr(fd, TCSANOW, &tio);
    return fd;
}

std::vector<unsigned char> ReadBytes(int fd, std::size_t count, int waitMs) {
    const auto deadline = Clock::now() + std::chrono::milliseconds(waitMs);
    std::string text;
    while (text.size() < count && ReadOnce(fd, MsLeft(deadline), text)) {
    }
    return {text.begin(), text.end()};
}

std::vector<std::size_t> ReadPieces(int fd, std::size_t count, int waitMs) {
    const auto deadline = Clock::now() + std::chrono::milliseconds(waitMs);
    std::vector<std::size_t> pieces;
    std::size_t total = 0;
    std::string piece;
    while (total < count && ReadOnce(fd, MsLeft(deadline), piece)) {
        pieces.push_back(piece.size());
        total += piece.size();
        // ReadOnce appends, so without clearing, the next size would include the earlier pieces.
        piece.clear();
    }
    return pieces;
}

ToolResult RunTool(const std::string& path, const std::vector<std::string>& args) {
    ToolResult result;
    setenv("RAVELIN_JOURNAL", "off", 1); // no test writes a journal to a home folder
    int out[2];
    if (pipe2(out, O_CLOEXEC) != 0)
        return result;
    const int pid = Spawn(path, args, nullptr, out, nullptr);
    close(out[1]);
    const auto deadline = Clock::now() + std::chrono::minutes(1);
    while (pid >= 0 && ReadOnce(out[0], MsLeft(deadline), result.out)) {
    }
    close(out[0]);
    if (pid < 0)
        return result;
    // A tool still running at the deadline is killed so that the wait below ends; its status is
    // then -1, as for any death by signal.
    if (MsLeft(deadline) == 0)
        kill(pid, SIGKILL);
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

} // namespace bus_test
