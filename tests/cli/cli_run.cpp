/*
 * Starts the cli with the given arguments, stdin and environment, gathers stdout and stderr until
 * both end, and turns the way it ended into a CliResult. RunCli sets up the pipes, the stdin end
 * and the environment, spawns the child, closes its own copies of the child's ends and hands over
 * to Collect. Collect reads both streams together, so neither can fill up and block the child, and
 * sends the signal or closes stdout as CliInput asks. The child is reaped only after that, whether
 * it ended by itself or was killed at the deadline.
 */
#include "tests/cli/cli_run.h"

#include <QJsonDocument>
#include <QJsonParseError>
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <spawn.h>
#include <sstream>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

extern char** environ;

namespace cli_test {

namespace {

std::vector<std::string> Environment(const CliInput& input) {
    std::vector<std::string> env;
    for (char** e = environ; *e != nullptr; ++e)
        env.emplace_back(*e);
    env.emplace_back("RAVELIN_JOURNAL=off");
    for (const auto& [name, value] : input.env)
        env.push_back(name + "=" + value);
    // A run that names no port must not reach one of the machine's own: COM1..COM6 (the
    // default port among them) lead nowhere unless the test sets them.
    for (int n = 1; n <= 6; ++n) {
        // The '=' at the end keeps RAVELIN_COM1 from matching a longer name such as RAVELIN_COM10.
        const std::string name = "RAVELIN_COM" + std::to_string(n) + "=";
        const bool set = std::any_of(env.begin(), env.end(),
                                     [&](const std::string& e) { return e.rfind(name, 0) == 0; });
        // /dev/null is not a folder, so opening a path below it fails.
        if (!set)
            env.push_back(name + "/dev/null/no-port");
    }
    return env;
}

// The stdin end the child gets and the end the test writes into.
struct Stdin {
    int child = -1;
    int ours = -1;
};

Stdin OpenStdin(const CliInput& input) {
    Stdin in;
    if (input.terminal) {
        termios tio{};
        // Raw mode turns off echo and the signal keys; it also clears ICANON, which is therefore
        // set again after it.
        cfmakeraw(&tio);
        tio.c_lflag |= ICANON; // a line at a time, as a user types it
        tio.c_cc[VMIN] = 1;
        if (openpty(&in.ours, &in.child, nullptr, &tio, nullptr) != 0)
            throw std::runtime_error(std::string("openpty: ") + std::strerror(errno));
    } else {
        int fds[2];
        if (pipe(fds) != 0)
            throw std::runtime_error(std::string("pipe: ") + std::strerror(errno));
        in.child = fds[0];
        in.ours = fds[1];
    }
    // This is written before the cli runs, so the text must fit the buffer of the pipe or pty: a
    // longer one would block here with nobody reading.
    if (!input.text.empty() && write(in.ours, input.text.data(), input.text.size()) !=
                                   static_cast<ssize_t>(input.text.size()))
        throw std::runtime_error("cannot write stdin");
    if (!input.terminal) {
        close(in.ours); // end of input after the text
        in.ours = -1;
    }
    return in;
}

// `outFd` is -1 afterwards when stdout's reader went (closeOutAfterFirstLine).
void Collect(int& outFd, int errFd, CliResult& result, pid_t pid, const CliInput& input) {
    int stopSignal = input.stopSignal;
    const int longestMs = input.longestMs;
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(longestMs);
    pollfd fds[2] = {{outFd, POLLIN, 0}, {errFd, POLLIN, 0}};
    std::string* into[2] = {&result.out, &result.err};
    int open = 2;
    while (open > 0) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        // The time left is worked out anew each round against one deadline, so a cli that keeps
        // printing is ended too.
        if (left.count() <= 0 || poll(fds, 2, static_cast<int>(left.count())) <= 0) {
            kill(pid, SIGKILL); // hung: ended by its own pid
            return;
        }
        for (int i = 0; i < 2; ++i) {
            // Any event counts, not just POLLIN: a closed writer may show as POLLHUP alone, and
            // read then returns 0.
            if (fds[i].fd < 0 || fds[i].revents == 0)
                continue;
            char chunk[4096];
            const ssize_t n = read(fds[i].fd, chunk, sizeof chunk);
            if (n > 0) {
                into[i]->append(chunk, static_cast<std::size_t>(n));
                if (stopSignal != 0 && result.out.find('\n') != std::string::npos) {
                    kill(pid, stopSignal);
                    stopSignal = 0;
                }
                if (i == 0 && input.closeOutAfterFirstLine &&
                    result.out.find('\n') != std::string::npos) {
                    ::close(outFd); // the cli's next write to stdout gets EPIPE and SIGPIPE
                    // poll skips a negative descriptor, and outFd at -1 tells RunCli not to close
                    // it a second time.
                    outFd = fds[0].fd = -1;
                    --open;
                    if (input.outClosed)
                        input.outClosed();
                }
            } else {
                fds[i].fd = -1;
                --open;
            }
        }
    }
}

} // namespace

CliResult RunCli(const std::vector<std::string>& args, const CliInput& input) {
    CliResult result;
    int out[2];
    int err[2];
    // Close-on-exec leaves the cli only the copies made by dup2 below. If it inherited out[0],
    // stdout would still have a reader after Collect closed it, and no SIGPIPE would come.
    if (pipe2(out, O_CLOEXEC) != 0 || pipe2(err, O_CLOEXEC) != 0)
        throw std::runtime_error(std::string("pipe: ") + std::strerror(errno));
    const Stdin in = OpenStdin(input);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in.child, STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, err[1], STDERR_FILENO);
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    if (input.terminal)
        posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSID); // its own session, the pty apart
    // The strings are complete before pointers into them are taken; growing the vector afterwards
    // could move them.
    std::vector<std::string> argvText{CLI_PATH};
    argvText.insert(argvText.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& a : argvText)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    std::vector<std::string> envText = Environment(input);
    std::vector<char*> envp;
    for (std::string& e : envText)
        envp.push_back(e.data());
    envp.push_back(nullptr);
    pid_t pid = -1;
    const int rc = posix_spawn(&pid, CLI_PATH, &actions, &attr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attr);
    // While this process holds a write end, read never reports the end of the stream and Collect
    // would wait until its deadline.
    close(out[1]);
    close(err[1]);
    close(in.child);
    if (rc == 0) {
        if (input.started)
            input.started(pid);
        Collect(out[0], err[0], result, pid, input);
        int status = 0;
        waitpid(pid, &status, 0);
        // A cli ended by a signal, the SIGKILL from Collect included, gives -1.
        result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    if (out[0] >= 0)
        close(out[0]);
    close(err[0]);
    if (in.ours >= 0)
        close(in.ours);
    // posix_spawn returns its error instead of setting errno, so rc is what gets printed.
    if (rc != 0)
        throw std::runtime_error(std::string("posix_spawn " CLI_PATH ": ") + std::strerror(rc));
    return result;
}

std::vector<QJsonObject> JsonLines(const std::string& text) {
    std::vector<QJsonObject> objects;
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        QJsonParseError error{};
        const QJsonDocument doc = QJsonDocument::fromJson(QByteArray::fromStdString(line), &error);
        EXPECT_EQ(error.error, QJsonParseError::NoError)
            << error.errorString().toStdString() << " in: " << line;
        EXPECT_TRUE(doc.isObject()) << line;
        // EXPECT lets the loop go on, so a bad line still adds an empty object and the indexes
        // keep matching the lines.
        objects.push_back(doc.object());
    }
    return objects;
}

} // namespace cli_test
