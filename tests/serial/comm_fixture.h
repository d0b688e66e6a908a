// The real serial control on a pseudo-terminal: RAVELIN_COM1 leads to the slave,
// the test plays the device on the master.
#pragma once

#include "console/comm_steps.h"
#include "comm_control/ms_comm.h"
#include "link/serial_error.h"
#include "tests/support/event_waits.h"
#include "tests/support/pty_pair.h"
#include "tests/support/scoped_env.h"

#include <functional>
#include <gtest/gtest.h>

using Bytes = std::vector<std::uint8_t>;

// Read two registers of slave 1, as the console sends it.
inline const Bytes kRequest{0x01, 0x03, 0x00, 0x00, 0x00, 0x02, 0xC4, 0x0B};

class CommOnPty : public ::testing::Test {
protected:
    ravelin_test::PtyPair pty;
    ravelin_test::ScopedEnv env{"RAVELIN_COM1", pty.slavePath()};
    CMSComm comm;
    int events = 0;
    std::function<void()> onEvent; // what a test does on each receive event, beside counting

    CommOnPty() {
        comm.setOnComm([this] {
            ++events;
            if (onEvent)
                onEvent();
        });
    }

    // As the console's dialog start and "Open the serial port" do it.
    void OpenLikeConsole(const std::string& settings = "9600,N,8,1") {
        console_comm::SetBufferSizes(comm);
        console_comm::OpenPort(comm, 1, settings);
    }

    // Runs the event loop until `done` holds, at most `capMs`; once at least, since what
    // is queued is part of what these tests look at.
    static void RunEventsUntil(const std::function<bool()>& done, int capMs = 5000) {
        ravelin_test::RunEventsUntil(done, capMs, ravelin_test::LoopEntry::AlwaysRun);
    }
};
