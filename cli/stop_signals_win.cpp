#include "cli/stop_signals.h"

#include <windows.h>

#include <atomic>

namespace cli {
namespace {

// The signal numbers the C runtime gives the two: SIGINT and SIGBREAK.
constexpr int kCtrlC = 2;
constexpr int kCtrlBreak = 21;

// The console calls its handlers on a thread of its own: the handler only counts the stop and
// sets the event.
std::atomic<HANDLE> g_stop_event{nullptr};
std::atomic<int> g_first{0};
std::atomic<int> g_count{0};

BOOL WINAPI OnConsoleStop(DWORD kind) {
    if (kind != CTRL_C_EVENT && kind != CTRL_BREAK_EVENT)
        return FALSE; // closing the window or logging off ends the program as usual
    int none = 0;
    g_first.compare_exchange_strong(none, kind == CTRL_C_EVENT ? kCtrlC : kCtrlBreak);
    ++g_count;
    if (const HANDLE event = g_stop_event.load())
        SetEvent(event);
    return TRUE;
}

} // namespace

struct StopSignals::Held {
    HANDLE event = nullptr;
};

StopSignals::StopSignals() : held_(std::make_unique<Held>()) {
    g_first.store(0);
    g_count.store(0);
    held_->event = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    g_stop_event.store(held_->event);
    SetConsoleCtrlHandler(OnConsoleStop, TRUE);
}

StopSignals::~StopSignals() {
    // The handler is removed first and the handle closed last, so a later stop does not reach a
    // closed event.
    SetConsoleCtrlHandler(OnConsoleStop, FALSE);
    g_stop_event.store(nullptr);
    if (held_->event)
        CloseHandle(held_->event);
}

bool StopSignals::asked() {
    for (int seen = g_count.load(); count_ < seen; seen = g_count.load())
        came(g_first.load());
    return count_ > 0;
}

bool StopSignals::askedAgain() {
    return asked() && count_ > 1;
}

std::string StopSignals::name() const {
    return first_ == kCtrlBreak ? "Ctrl+Break" : "Ctrl+C";
}

bool StopSignals::sleepUntil(PollClock::time_point due) {
    while (!asked()) {
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(due - PollClock::now());
        if (left <= std::chrono::milliseconds::zero())
            return true;
        if (!held_->event) {
            Sleep(static_cast<DWORD>(left.count()));
            continue;
        }
        WaitForSingleObject(held_->event, static_cast<DWORD>(left.count()));
    }
    return false;
}

PollWorld StopSignals::world() {
    return {[] { return PollClock::now(); },
            [this](PollClock::time_point due) { return sleepUntil(due); },
            [this] { return asked(); }};
}

} // namespace cli
