/*
 * Drives the serial control through a fixed sequence of calls, with optional callbacks between
 * them.
 */
#include "console/comm_steps.h"

namespace console_comm {

namespace {

void Run(const std::function<void()>& step) {
    if (step)
        step();
}

} // namespace

void SetBufferSizes(CMSComm& comm) {
    comm.SetInBufferSize(kInBufferSize);
    comm.SetOutBufferSize(kOutBufferSize);
}

void OpenPort(CMSComm& comm, short port, const std::string& settings, const OpenSteps& steps) {
    comm.SetCommPort(port);
    if (comm.GetPortOpen()) {
        comm.SetPortOpen(false);
        Run(steps.closedOld);
    }
    // Asked again because closing may not have worked, and only a closed port is opened.
    if (comm.GetPortOpen()) {
        Run(steps.stillOpen);
    } else {
        comm.SetPortOpen(true);
        Run(steps.openedNew);
    }
    comm.SetSettings(settings);
    comm.SetInputMode(comInputModeBinary);
    comm.SetRThreshold(1);
    // Length 0 makes one read take the whole buffer, so the GetInput below empties it.
    comm.SetInputLen(0);
    (void)comm.GetInput(); // drops whatever arrived before the port was ours
}

} // namespace console_comm
