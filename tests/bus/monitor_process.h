// ravelin-cli monitor as a child process for the bus tests, its output in files of a scratch
// folder under TMPDIR, stopped by its pid; and the members of the JSON lines it and the
// journal write.
#pragma once

#include <string>
#include <sys/types.h>
#include <vector>

namespace bus_test {

std::string ReadAll(const std::string& path);
// The lines of `text` that hold `holding`.
std::vector<std::string> Lines(const std::string& text, const std::string& holding);
// A member of a JSON line as its text: a string's contents, a number, or an array whole;
// "<none>" when it is not there.
std::string Member(const std::string& line, const std::string& key);
// What a master and the monitor must say alike of a transaction: slave, request, response,
// status and values.
std::string Essence(const std::string& line);

// A folder of the test's own under TMPDIR, removed with what the tests put in it.
class Scratch {
public:
    Scratch();
    ~Scratch();
    Scratch(const Scratch&) = delete;
    Scratch& operator=(const Scratch&) = delete;
    std::string operator/(const char* name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

// ravelin-cli with `args` (a monitor), started and waited for until it listens.
class Monitor {
public:
    Monitor(const std::vector<std::string>& args, const Scratch& scratch);
    ~Monitor();
    Monitor(const Monitor&) = delete;
    Monitor& operator=(const Monitor&) = delete;

    bool Listening() const;
    // SIGTERM, then its exit status (128 + 15 for a stop).
    int Stop();
    std::string Out() const { return ReadAll(out_); }
    std::string Err() const { return ReadAll(err_); }

private:
    std::string out_;
    std::string err_;
    pid_t pid_ = -1;
    int status_ = -1;
};

} // namespace bus_test
