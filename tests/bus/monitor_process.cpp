/*
 * Runs ravelin-cli as a child whose stdout and stderr go to files in a scratch folder, so a test
 * can read them at any moment and no pipe can fill up and block the child. The constructor spawns
 * it and polls the stderr file for the listening message; stopping it reaps it and keeps its exit
 * status. A Scratch must be declared before the Monitor that uses it, so that the child has ended
 * before its files are unlinked. The text helpers pick members out of JSON lines by scanning
 * characters.
 */
#include "tests/bus/monitor_process.h"

#include "tests/bus/bus_process.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace bus_test {

std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::vector<std::string> Lines(const std::string& text, const std::string& holding) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        if (line.find(holding) != std::string::npos)
            lines.push_back(line);
    return lines;
}

std::string Member(const std::string& line, const std::string& key) {
    const std::string name = "\"" + key + "\":";
    const std::size_t at = line.find(name);
    if (at == std::string::npos)
        return "<none>";
    std::size_t k = at + name.size();
    if (line[k] == '"')
        return line.substr(k + 1, line.find('"', k + 1) - k - 1);
    int depth = 0;
    bool inString = false;
    const std::size_t from = k;
    for (; k < line.size(); ++k) {
        const char c = line[k];
        if (inString) {
            inString = !(c == '"' && line[k - 1] != '\\');
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            ++depth;
        } else if (c == ']' || c == '}') {
            // The depth is tested before it drops: in {"values":[1,2],"slave":1} the ] comes at
            // depth 1 and the scan goes on to the comma, giving [1,2], while the } after slave
            // comes at depth 0 and ends the value.
            if (depth-- == 0)
                break;
        } else if (c == ',' && depth == 0) {
            break;
        }
    }
    return line.substr(from, k - from);
}

std::string Essence(const std::string& line) {
    std::string text;
    for (const char* key : {"slave", "request", "response", "status", "values"})
        text += std::string(key) + "=" + Member(line, key) + " ";
    return text;
}

Scratch::Scratch() {
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern =
        std::string(tmp != nullptr && *tmp != 0 ? tmp : "/tmp") + "/bus_monitor.XXXXXX";
    if (mkdtemp(pattern.data()) != nullptr)
        path_ = pattern;
}

Scratch::~Scratch() {
    // rmdir removes only an empty folder, so a file that a test newly puts here needs its name in
    // this list.
    for (const char* name :
         {"monitor.out", "monitor.err", "journal.jsonl", "capture.pcap", "tshark.out"})
        unlink((path_ + "/" + name).c_str());
    rmdir(path_.c_str());
}

Monitor::Monitor(const std::vector<std::string>& args, const Scratch& scratch)
    : out_(scratch / "monitor.out"), err_(scratch / "monitor.err") {
    std::vector<char*> argv{const_cast<char*>(CLI_PATH)};
    for (const std::string& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, out_.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, err_.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (posix_spawn(&pid_, CLI_PATH, &actions, nullptr, argv.data(), environ) != 0)
        pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
    // Running out of time is no error here: the constructor returns after about 500 sleeps, and a
    // test learns of it from Listening().
    for (int waited = 0; pid_ > 0 && waited < kWaitMs && !Listening(); waited += 10)
        poll(nullptr, 0, 10);
}

Monitor::~Monitor() {
    Stop();
}

bool Monitor::Listening() const {
    return ReadAll(err_).find("listening on") != std::string::npos;
}

int Monitor::Stop() {
    // The destructor stops again after an explicit Stop; with pid_ at -1 it sends no signal to a
    // pid already reaped.
    if (pid_ <= 0)
        return status_;
    kill(pid_, SIGTERM);
    int status = 0;
    while (waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
    }
    pid_ = -1;
    // A child that the signal itself kills gives -1; 143 comes only from one that catches SIGTERM
    // and exits.
    status_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return status_;
}

} // namespace bus_test
