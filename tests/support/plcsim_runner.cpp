/*
 * Starts plcsim without arguments, with its stdout on a pipe, and takes the pseudo-terminal path
 * from the first line. The constructor either ends with a path or throws, and stop does the
 * cleanup for both a bad first line and the destructor.
 */
#include "tests/support/plcsim_runner.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <poll.h>
#include <spawn.h>
#include <stdexcept>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace ravelin_test {

namespace {

constexpr const char* kPrefix = "RAVELIN_COM1=";
constexpr int kStartTimeoutMs = 10000;

} // namespace

PlcsimRunner::PlcsimRunner() {
    int out[2];
    if (::pipe(out) != 0)
        throw std::runtime_error(std::string("pipe: ") + std::strerror(errno));
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    // A plain pipe is inherited across exec, so the child has to close the read end itself.
    posix_spawn_file_actions_addclose(&actions, out[0]);
    char* argv[] = {const_cast<char*>(PLCSIM_PATH), nullptr};
    const int rc = posix_spawn(&pid_, PLCSIM_PATH, &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    stdoutFd_ = out[0];
    if (rc != 0) {
        // The destructor does not run when the constructor throws, so the descriptor is closed
        // here.
        pid_ = -1;
        ::close(stdoutFd_);
        throw std::runtime_error(std::string("posix_spawn " PLCSIM_PATH ": ") + std::strerror(rc));
    }
    const std::string line = readFirstLine();
    if (line.rfind(kPrefix, 0) != 0) {
        stop();
        throw std::runtime_error("plcsim's first line was \"" + line + "\"");
    }
    devicePath_ = line.substr(std::strlen(kPrefix));
}

PlcsimRunner::~PlcsimRunner() {
    stop();
}

void PlcsimRunner::stop() {
    // kill treats 0 and negative pids as groups of processes, so only a real child's pid gets
    // through.
    if (pid_ > 0) {
        ::kill(pid_, SIGTERM);
        int status = 0;
        while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
        }
        pid_ = -1;
    }
    if (stdoutFd_ >= 0) {
        ::close(stdoutFd_);
        stdoutFd_ = -1;
    }
}

std::string PlcsimRunner::readFirstLine() {
    std::string line;
    while (true) {
        pollfd pfd{stdoutFd_, POLLIN, 0};
        // The timeout starts anew for each byte, not once for the whole line.
        const int ready = ::poll(&pfd, 1, kStartTimeoutMs);
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready <= 0)
            return line;
        char ch = 0;
        // Reading single bytes leaves everything after the newline in the pipe. On timeout or end
        // of file the partial line goes back to the constructor's prefix check.
        const ssize_t n = ::read(stdoutFd_, &ch, 1);
        if (n <= 0 || ch == '\n')
            return line;
        line += ch;
    }
}

} // namespace ravelin_test
