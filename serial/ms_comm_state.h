// The inner working of CMSComm: the Qt port, the receive buffer and the
// event guard. Private to the serial component.
#pragma once

#include "link/line_settings.h"
#include "serial/ms_comm.h"
#include "link/port_names.h"

#include <QByteArray>
#include <QSerialPort>
#include <cstdint>
#include <string>

struct CMSComm::State {
    explicit State(CMSComm* owner);

    CMSComm* q;
    QSerialPort port;
    short commPort = 1;
    std::string devicePathOverride; // set: opened instead of what CommPort leads to
    LineSettings settings;          // applied at every open
    short inBufferSize = 1024;      // no read of Input yields more
    short outBufferSize = 512;
    short inputLen = 0;   // 0: Input takes everything (up to inBufferSize)
    short rThreshold = 0; // 0: no receive events
    long inputMode = comInputModeText;
    short commEvent = 0;

    QByteArray received;        // taken from the port, not yet handed out by Input; at most
                                // inBufferSize bytes, what comes beyond is dropped
    std::uint64_t dropped = 0;  // input overrun since the last takeDroppedCount
    bool awaitingInput = false; // between Output and the next Input: no receive event
    bool deliveryQueued = false;
    bool inSyncCall = false; // inside one of our own blocking Qt calls
    PortTarget openTarget;   // what is open and how it was found
    std::string openName;    // what is open, for messages
    std::string openPath;    // as messages name it: "/dev/ttyUSB0 = /dev/serial/by-id/..."
    std::string lostReason;  // set when the device vanished; thrown at the next access, or
                             // handed over by PortLost when the event loop closes the port

    bool isOpen() const { return port.isOpen() && lostReason.empty(); }
    void open();
    void close();
    void applySettings(const LineSettings& wanted); // throws; port must be open
    void requireOpen();                             // throws "port is not open" or the loss
    void pullFromSystem();                          // everything the OS holds into `received`
    void write(const QByteArray& bytes);
    void hold(const QByteArray& bytes); // into `received`, as far as it has room
    QByteArray take(qsizetype max);
    void discardInput();
    bool waitForInput(int timeoutMs);
    PortTarget target() const;
    [[noreturn]] void lose(const std::string& reason);

    void onReadyRead();
    void onError(QSerialPort::SerialPortError error);
    void scheduleEvent();
    void deliverEvent();
};
