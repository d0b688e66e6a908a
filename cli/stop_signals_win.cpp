/*
 * Turns Ctrl+C and Ctrl+Break into a Windows event that the poll loop can test or wait on.
 * OnConsoleStop sets it through g_stop_event; asked() and sleepUntil() see it and latch asked_.
 * That pointer is one for the whole process, so one StopSignals should live at a time.
 */
#include "cli/stop_signals.h"

#include <windows.h>

#include <atomic>

namespace cli {
namespace {

// The console calls its handlers on a thread of its own: the handler only sets the event.
std::atomic<HANDLE> g_stop_event{nullptr};

BOOL WINAPI OnConsoleStop(DWORD kind) {
    if (kind != CTRL_C_EVENT && kind != CTRL_BREAK_EVENT)
        return FALSE; // closing the window or logging off ends the program as usual
    if (const HANDLE event = g_stop_event.load())
        SetEvent(event);
    // TRUE marks the stop as handled, so the default handler does not end the process.
    return TRUE;
}

} // namespace

struct StopSignals::Held {
    HANDLE event = nullptr;
};

StopSignals::StopSignals() : held_(std::make_unique<Held>()) {
    // Manual reset: the event stays set after a wait has seen it.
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
    if (!asked_ && held_->event && WaitForSingleObject(held_->event, 0) == WAIT_OBJECT_0)
        asked_ = true;
    return asked_;
}

bool StopSignals::sleepUntil(PollClock::time_point due) {
    while (!asked()) {
        // Rounded up: 0.4 ms cut to 0 would count as due too early.
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(due - PollClock::now());
        if (left <= std::chrono::milliseconds::zero())
            return true;
        if (!held_->event) {
            Sleep(static_cast<DWORD>(left.count()));
            continue;
        }
        if (WaitForSingleObject(held_->event, static_cast<DWORD>(left.count())) == WAIT_OBJECT_0)
            asked_ = true;
    }
    return false;
}

PollWorld StopSignals::world() {
    return {[] { return PollClock::now(); },
            [this](PollClock::time_point due) { return sleepUntil(due); },
            [this] { return asked(); }};
}

} // namespace cli
