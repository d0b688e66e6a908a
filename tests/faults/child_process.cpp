/*
 * Runs a program with pipes on its standard input and output, its error output discarded, and
 * reads what it writes under a deadline. The constructor starts it and keeps one end of each pipe.
 * Both finish and the destructor close the input before they wait, so a program that reads to the
 * end of its input can stop. Once exited_ is set, waitExit no longer asks about the pid.
 */
#include "tests/faults/child_process.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <stdexcept>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace {

// Never negative, because poll takes a negative timeout as no limit.
int MillisecondsLeft(std::chrono::steady_clock::time_point deadline) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    return left.count() > 0 ? static_cast<int>(left.count()) : 0;
}

} // namespace

std::string ChildProcess::WhyNotAsNobody() {
    return ::geteuid() == 0 ? ravelin_test::NobodyCopy::WhyNot() : std::string();
}

ChildProcess::ChildProcess(const std::vector<std::string>& argv, bool asNobody) {
    std::vector<std::string> args = argv;
    if (asNobody && ::geteuid() == 0) {
        copy_ = std::make_unique<ravelin_test::NobodyCopy>(argv.at(0));
        args = copy_->command({argv.begin() + 1, argv.end()});
    }
    // These pointers lead into the strings of args, which must stay unchanged until the spawn.
    std::vector<char*> cargs;
    for (std::string& arg : args)
        cargs.push_back(arg.data());
    cargs.push_back(nullptr);

    int inPipe[2];
    int outPipe[2];
    // Close-on-exec keeps our ends out of the child: holding the write end of its own input, it
    // would never see that input end. The dup2 copies on 0 and 1 do not carry the flag.
    if (::pipe2(inPipe, O_CLOEXEC) != 0 || ::pipe2(outPipe, O_CLOEXEC) != 0)
        throw std::runtime_error("pipe failed");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, inPipe[0], 0);
    posix_spawn_file_actions_adddup2(&actions, outPipe[1], 1);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    // setpriv and env exec the program, so this pid is the program's.
    const int rc = ::posix_spawn(&pid_, cargs[0], &actions, nullptr, cargs.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(inPipe[0]);
    ::close(outPipe[1]);
    in_ = inPipe[1];
    out_ = outPipe[0];
    if (rc != 0) {
        pid_ = -1;
        exited_ = true;
        throw std::runtime_error("cannot start " + args.front());
    }
}

ChildProcess::~ChildProcess() {
    closeInput();
    // The pid is checked because kill with -1 would signal every process we are allowed to signal.
    if (!waitExit(5000) && pid_ > 0) {
        ::kill(pid_, SIGKILL);
        waitExit(5000);
    }
    if (out_ >= 0)
        ::close(out_);
}

std::string ChildProcess::readUntil(const std::string& marker, int timeoutMs) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    std::string got;
    while (out_ >= 0) {
        // An empty marker never stops the loop, so reading goes on until the output closes or time
        // runs out.
        const std::size_t line = got.find(marker);
        if (!marker.empty() && line != std::string::npos &&
            got.find('\n', line) != std::string::npos)
            break;
        pollfd pfd{out_, POLLIN, 0};
        const int ready = ::poll(&pfd, 1, MillisecondsLeft(deadline));
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready <= 0)
            break;
        char chunk[512];
        const ssize_t n = ::read(out_, chunk, sizeof chunk);
        if (n <= 0)
            break;
        got.append(chunk, static_cast<std::size_t>(n));
    }
    return got;
}

std::string ChildProcess::finish(int timeoutMs) {
    closeInput();
    std::string out = readUntil("", timeoutMs);
    waitExit(timeoutMs);
    return out;
}

void ChildProcess::closeInput() {
    if (in_ >= 0)
        ::close(in_);
    in_ = -1;
}

bool ChildProcess::waitExit(int timeoutMs) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!exited_) {
        int status = 0;
        const pid_t done = ::waitpid(pid_, &status, WNOHANG);
        // ECHILD means there is no such child left to wait for, so it counts as ended.
        if (done == pid_ || (done < 0 && errno == ECHILD)) {
            exited_ = true;
            break;
        }
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}
