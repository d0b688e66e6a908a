// Runs tools/plcsim for one test: started on construction, stopped by its pid on destruction.
#pragma once

#include <string>
#include <sys/types.h>

namespace ravelin_test {

class PlcsimRunner {
public:
    PlcsimRunner();  // throws std::runtime_error if plcsim cannot be started
    ~PlcsimRunner(); // SIGTERM to its pid, then waitpid
    PlcsimRunner(const PlcsimRunner&) = delete;
    PlcsimRunner& operator=(const PlcsimRunner&) = delete;

    // The pseudo-terminal plcsim serves, from its first line "RAVELIN_COM1=/dev/pts/N".
    const std::string& devicePath() const { return devicePath_; }

private:
    std::string readFirstLine();
    void stop();

    pid_t pid_ = -1;
    int stdoutFd_ = -1;
    std::string devicePath_;
};

} // namespace ravelin_test
