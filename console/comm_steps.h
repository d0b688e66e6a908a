// The console's calls on its serial control, in its order: the buffer sizes set when the
// dialog starts, and "Open the serial port". The console makes them through these functions,
// and so do the serial tests, so the two cannot drift apart. Errors of the control are not
// caught: they end the sequence at the failing access, as they end the console's handler.
#pragma once

#include "comm_control/ms_comm.h"

#include <functional>
#include <string>

namespace console_comm {

// The serial control's buffer sizes, set at start.
inline constexpr short kInBufferSize = 1024;
inline constexpr short kOutBufferSize = 1024;

void SetBufferSizes(CMSComm& comm);

// What the console does between the control's calls of an open.
struct OpenSteps {
    std::function<void()> closedOld;  // the port that was open is closed
    std::function<void()> stillOpen;  // it did not close: nothing is opened
    std::function<void()> openedNew;  // the new port is open
};

// CommPort first, while a port that is already open still is; close it, open `port`, give it
// `settings` and binary input a byte at a time, and drop whatever arrived before it was ours.
void OpenPort(CMSComm& comm, short port, const std::string& settings, const OpenSteps& steps = {});

} // namespace console_comm
