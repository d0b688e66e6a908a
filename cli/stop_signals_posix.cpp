/*
 * Blocks the four stop signals and collects them with sigtimedwait, so no handler runs. The
 * constructor blocks them, asked() and sleepUntil() pass pending ones to came(), and the
 * destructor drains the rest before it restores the mask. The mask belongs to the calling thread
 * and is inherited by threads it starts later.
 */
#include "cli/stop_signals.h"

#include <csignal>
#include <ctime>
#include <pthread.h>

namespace cli {

struct StopSignals::Held {
    sigset_t stops{};
    // The caller's mask, put back whole so that signals it had blocked stay blocked.
    sigset_t before{};
};

StopSignals::StopSignals() : held_(std::make_unique<Held>()) {
    sigemptyset(&held_->stops);
    for (const int stop : {SIGINT, SIGTERM, SIGHUP, SIGPIPE})
        sigaddset(&held_->stops, stop);
    pthread_sigmask(SIG_BLOCK, &held_->stops, &held_->before);
}

StopSignals::~StopSignals() {
    // The stops that came are answered by now; one left pending would end the program the
    // moment it is unblocked.
    const timespec now{0, 0};
    while (sigtimedwait(&held_->stops, nullptr, &now) > 0) {
    }
    pthread_sigmask(SIG_SETMASK, &held_->before, nullptr);
}

bool StopSignals::asked() {
    const timespec now{0, 0};
    // A pending signal does not queue: two SIGINTs between calls count once, a SIGINT and a
    // SIGTERM count twice.
    for (int stop; (stop = sigtimedwait(&held_->stops, nullptr, &now)) > 0;)
        came(stop);
    return count_ > 0;
}

bool StopSignals::askedAgain() {
    return asked() && count_ > 1;
}

std::string StopSignals::name() const {
    switch (first_) {
    case SIGINT:
        return "SIGINT";
    case SIGTERM:
        return "SIGTERM";
    case SIGHUP:
        return "SIGHUP";
    case SIGPIPE:
        return "SIGPIPE";
    default:
        return "signal " + std::to_string(first_);
    }
}

bool StopSignals::sleepUntil(PollClock::time_point due) {
    while (!asked()) {
        const auto left = due - PollClock::now();
        if (left <= PollClock::duration::zero())
            return true;
        const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(left);
        // tv_nsec must stay below one second: 2.5 s becomes 2 s and 500,000,000 ns.
        const auto nanoseconds =
            std::chrono::duration_cast<std::chrono::nanoseconds>(left - seconds);
        const timespec wait{static_cast<time_t>(seconds.count()),
                            static_cast<long>(nanoseconds.count())};
        // A timeout or an interruption returns -1; the loop then measures the time left anew.
        if (const int stop = sigtimedwait(&held_->stops, nullptr, &wait); stop > 0)
            came(stop);
    }
    return false;
}

PollWorld StopSignals::world() {
    return {[] { return PollClock::now(); },
            [this](PollClock::time_point due) { return sleepUntil(due); },
            [this] { return asked(); }};
}

} // namespace cli
