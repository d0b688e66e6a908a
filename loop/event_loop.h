// The event loop the console and its serial control run in, behind one small interface: the
// Qt build gives it Qt's loop, the Windows build the thread's message loop.
#pragma once

#include "platform/platform.h"

#include <functional>
#include <memory>

namespace loop {

// Calls `onReadable` from the event loop while `handle` (a line's descriptor or HANDLE/SOCKET,
// Link::watchHandle()) has input or has hung up. Destroying the watch stops it.
class ReadableWatch {
public:
    virtual ~ReadableWatch() = default;
    virtual void setEnabled(bool enabled) = 0;
};
std::unique_ptr<ReadableWatch> WatchReadable(platform::Handle handle, std::function<void()> onReadable);
// Runs `call` later from the event loop, after the handler now running has returned (a queued call).
void Post(std::function<void()> call);

} // namespace loop
