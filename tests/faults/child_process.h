// A program the tests start, optionally as the unprivileged user nobody, with its
// standard input and output on pipes. The destructor ends it by its pid.
#pragma once

#include "tests/support/nobody_copy.h"

#include <memory>
#include <string>
#include <sys/types.h>
#include <vector>

class ChildProcess {
public:
    // argv[0] is the program's path. `asNobody` runs a copy of it as nobody when we are
    // root (NobodyCopy).
    ChildProcess(const std::vector<std::string>& argv, bool asNobody);
    ~ChildProcess(); // closes its input, waits, and kills it by pid if it does not end
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    // Why a program cannot run as nobody here while we are root (the caller skips), or
    // empty: as any other user, it runs as that user.
    static std::string WhyNotAsNobody();

    pid_t pid() const { return pid_; }
    // Output up to and including the next line holding `marker`, or all of it until
    // the output closes or `timeoutMs` pass.
    std::string readUntil(const std::string& marker, int timeoutMs);
    // Everything it writes until it ends (its input is closed first).
    std::string finish(int timeoutMs);

private:
    void closeInput();
    bool waitExit(int timeoutMs);

    pid_t pid_ = -1;
    int in_ = -1;
    int out_ = -1;
    bool exited_ = false;
    std::unique_ptr<ravelin_test::NobodyCopy> copy_; // removed once the program ended
};
