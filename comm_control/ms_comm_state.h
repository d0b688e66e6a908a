// The inner working of CMSComm: the line, the receive buffer and the event guard. Private to
// the serial component.
#pragma once

#include "comm_control/ms_comm.h"
#include "link/line_settings.h"
#include "link/link.h"
#include "link/ports/port_names.h"
#include "link/serial_error.h"
#include "loop/event_loop.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

struct CMSComm::State {
    std::function<void()> onComm;
    std::function<void(const std::string&)> onPortLost;
    std::unique_ptr<Link> link;                    // the open line; none while closed
    std::unique_ptr<loop::ReadableWatch> readable; // input on the line's descriptor
    // Held while the control lives: a queued call finds it gone and does nothing.
    std::shared_ptr<State*> alive = std::make_shared<State*>(this);
    short commPort = 1;
    std::string devicePathOverride; // set: opened instead of what CommPort leads to
    LineSettings settings;          // applied at every open
    Rs485Mode rs485 = Rs485Mode::Off; // asked for at every open
    short inBufferSize = 1024;      // no read of Input yields more
    short outBufferSize = 512;
    short inputLen = 0;   // 0: Input takes everything (up to inBufferSize)
    short rThreshold = 0; // 0: no receive events
    long inputMode = comInputModeText;
    short commEvent = 0;

    std::vector<std::uint8_t> received; // taken from the line, not yet handed out by Input; at
                                        // most inBufferSize bytes, what comes beyond is dropped
    std::uint64_t dropped = 0;  // input overrun since the last takeDroppedCount
    bool awaitingInput = false; // between Output and the next Input: no receive event
    bool deliveryQueued = false;
    PortTarget openTarget;  // what is open and how it was found
    std::string openName;   // what is open, for messages
    std::string openPath;   // as messages name it: "/dev/ttyUSB0 = /dev/serial/by-id/..."
    std::string openNotice; // what the open had to say beside success
    std::string lostReason; // set when the event loop found the line gone; thrown at the next
                            // access, or handed over by PortLost when the port closes

    bool isOpen() const { return link && link->isOpen() && lostReason.empty(); }
    void open();
    void close();
    void applySettings(const LineSettings& wanted); // throws; port must be open
    void requireOpen();                             // throws "port is not open" or the loss
    void pullFromSystem();                          // what the line holds into `received`
    void write(const std::vector<std::uint8_t>& bytes);
    void hold(const std::vector<std::uint8_t>& bytes); // into `received`, as far as it has room
    std::vector<std::uint8_t> take(std::size_t max);
    void discardInput();
    bool waitForInput(int timeoutMs);
    PortTarget target() const;
    [[noreturn]] void lose(const std::string& reason);
    // Runs an access of the line: a loss it finds closes the port and is thrown as such.
    template <typename Access>
    void onLine(Access access);

    void pull(); // one bounded take from the line; throws the line's error as it is
    void watch();
    // `call` from the event loop, unless the control is gone by then.
    void post(std::function<void(State&)> call);
    void raisePortLost(const std::string& message);
    void onReadable();
    void scheduleEvent();
    void deliverEvent();
};

template <typename Access>
void CMSComm::State::onLine(Access access) {
    try {
        access();
    } catch (const SerialError&) {
        if (const std::string reason = link ? link->lost() : std::string(); !reason.empty())
            lose(reason);
        throw;
    }
}
