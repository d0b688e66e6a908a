// SIGTERM, SIGINT, SIGHUP and SIGQUIT end the program as closing the console does: every event
// loop is told to exit, so the console closes its port, and with it the port's lock file, on
// the way out. The handler only writes the signal's number to a pipe; the event loop reads it.
// A signal ignored when the program started (nohup, a background job) is left ignored.
#pragma once

#include <memory>
#include <vector>

class QSocketNotifier;

class StopSignals {
public:
    StopSignals(); // once the Qt application exists
    ~StopSignals(); // the signals it took have their default actions again
    StopSignals(const StopSignals&) = delete;
    StopSignals& operator=(const StopSignals&) = delete;

    // 0, or the signal that ended the event loops.
    int caught() const { return caught_; }
    // What the program returns: 128 + the signal's number after a signal, else `normal`.
    int exitCode(int normal) const { return caught_ != 0 ? 128 + caught_ : normal; }

private:
    void onReadable();

    int pipe_[2] = {-1, -1};
    std::unique_ptr<QSocketNotifier> notifier_;
    std::vector<int> installed_; // the signals it took (not those ignored from the start)
    int caught_ = 0;
};
