// The event loop on Windows is the thread's message loop (the dialog's, a message box's):
// queued calls and watches are messages to a message-only window of our own, so every loop
// that dispatches the thread's messages runs them.
#include "loop/event_loop.h"

#include <winsock2.h>
#include <windows.h>

#include <deque>
#include <map>
#include <mutex>
#include <utility>

namespace loop {
namespace {

// The window is ours alone, so any number from WM_APP on is free.
constexpr UINT kQueuedCall = WM_APP + 1;
// A comm HANDLE on wine's pty gives no event to wait on (no WaitCommEvent for EV_RXCHAR), so a
// watch polls: every few ms its handler runs while the handle has input. The handler's pull
// does not block, so a look that finds nothing costs nothing.
constexpr UINT kPollMs = 5;

enum class Source {
    Socket, // select() says, without touching the input
    Other,  // a comm HANDLE: only ClearCommError could say, and it takes the error flags the
            // line counts overruns by, so the handler looks itself on every tick
};

struct WatchState {
    Source source;
    platform::Handle handle;
    std::function<void()> onReadable;
    bool running = false; // a loop inside the handler (a message box) does not enter it again
};

struct Loop {
    HWND window = nullptr;
    std::mutex mutex; // Post may come from another thread
    std::deque<std::function<void()>> calls;
    std::map<UINT_PTR, std::shared_ptr<WatchState>> watches;
    UINT_PTR nextTimer = 1;
};

LRESULT CALLBACK LoopProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

// Made on first use, which is on the loop's thread: the window belongs to that thread.
Loop& TheLoop() {
    static Loop loop;
    if (loop.window == nullptr) {
        const HINSTANCE instance = ::GetModuleHandleW(nullptr);
        WNDCLASSEXW windowClass{};
        windowClass.cbSize = sizeof windowClass;
        windowClass.lpfnWndProc = &LoopProc;
        windowClass.hInstance = instance;
        windowClass.lpszClassName = L"RavelinEventLoop";
        ::RegisterClassExW(&windowClass);
        loop.window = ::CreateWindowExW(0, windowClass.lpszClassName, L"", 0, 0, 0, 0, 0,
                                        HWND_MESSAGE, nullptr, instance, nullptr);
    }
    return loop;
}

bool Ready(const WatchState& state) {
    if (state.source == Source::Other)
        return true;
    const SOCKET socket = static_cast<SOCKET>(state.handle);
    fd_set readable, failed;
    FD_ZERO(&readable);
    FD_ZERO(&failed);
    FD_SET(socket, &readable);
    FD_SET(socket, &failed);
    timeval now{0, 0};
    // A closed connection is readable; an error lets the handler's pull find it.
    return ::select(0, &readable, nullptr, &failed, &now) != 0;
}

Source SourceOf(platform::Handle handle) {
    int type = 0;
    int size = sizeof type;
    // Not a socket (or no Winsock started, so no socket can exist): WSAENOTSOCK and the like.
    return ::getsockopt(static_cast<SOCKET>(handle), SOL_SOCKET, SO_TYPE,
                        reinterpret_cast<char*>(&type), &size) == 0
               ? Source::Socket
               : Source::Other;
}

void RunWatch(Loop& loop, UINT_PTR timer) {
    const auto found = loop.watches.find(timer);
    if (found == loop.watches.end())
        return;
    // Held here: the handler may destroy its own watch.
    const std::shared_ptr<WatchState> state = found->second;
    if (state->running || !Ready(*state))
        return;
    state->running = true;
    state->onReadable();
    state->running = false;
}

void RunQueuedCall(Loop& loop) {
    std::function<void()> call;
    {
        const std::lock_guard<std::mutex> lock(loop.mutex);
        if (loop.calls.empty())
            return;
        call = std::move(loop.calls.front());
        loop.calls.pop_front();
    }
    call();
}

LRESULT CALLBACK LoopProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case kQueuedCall:
        RunQueuedCall(TheLoop());
        return 0;
    case WM_TIMER:
        RunWatch(TheLoop(), wParam);
        return 0;
    default:
        return ::DefWindowProcW(hwnd, message, wParam, lParam);
    }
}

class TimerWatch : public ReadableWatch {
public:
    TimerWatch(platform::Handle handle, std::function<void()> onReadable) {
        Loop& loop = TheLoop();
        timer_ = loop.nextTimer++;
        loop.watches[timer_] = std::make_shared<WatchState>(
            WatchState{SourceOf(handle), handle, std::move(onReadable)});
        setEnabled(true);
    }
    ~TimerWatch() override {
        Loop& loop = TheLoop();
        ::KillTimer(loop.window, timer_);
        loop.watches.erase(timer_);
    }
    TimerWatch(const TimerWatch&) = delete;
    TimerWatch& operator=(const TimerWatch&) = delete;

    void setEnabled(bool enabled) override {
        const HWND window = TheLoop().window;
        if (enabled)
            ::SetTimer(window, timer_, kPollMs, nullptr);
        else
            ::KillTimer(window, timer_);
    }

private:
    UINT_PTR timer_ = 0;
};

} // namespace

std::unique_ptr<ReadableWatch> WatchReadable(platform::Handle handle,
                                             std::function<void()> onReadable) {
    return std::make_unique<TimerWatch>(handle, std::move(onReadable));
}

void Post(std::function<void()> call) {
    Loop& loop = TheLoop();
    {
        const std::lock_guard<std::mutex> lock(loop.mutex);
        loop.calls.push_back(std::move(call));
    }
    // One message per call, in order; each takes the oldest call.
    ::PostMessageW(loop.window, kQueuedCall, 0, 0);
}

} // namespace loop
