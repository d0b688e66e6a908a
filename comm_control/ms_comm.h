// The console's serial control: the properties and the receive event the console uses, over
// a Link (link/); the receive event comes from watching the line's descriptor in the event
// loop (loop/). Every failing access throws SerialError.
#pragma once

#include "link/ports/port_names.h"
#include "link/serial/rs485.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

inline constexpr short comEvReceive = 2;
inline constexpr long comInputModeText = 0;
inline constexpr long comInputModeBinary = 1;

class CMSComm {
public:
    CMSComm();
    ~CMSComm();
    CMSComm(const CMSComm&) = delete;
    CMSComm& operator=(const CMSComm&) = delete;

    void SetCommPort(short port); // 1 for COM1 ... 255; while open it counts from the next open
    short GetCommPort() const;
    // A port name opened in place of what CommPort leads to (empty: CommPort again): a device
    // path, which messages then name, or anything else the link factory knows.
    void SetDevicePath(const std::string& path);
    void SetPortOpen(bool open);
    bool GetPortOpen() const;
    // "baud,parity,data,stop" (parity N, O, E, M, S; data 5-8; stop 1 or 2): stored while
    // closed and applied at open, applied at once while open; a text the line cannot take throws.
    void SetSettings(const std::string& settings);
    std::string GetSettings() const;
    void SetInBufferSize(short size);
    short GetInBufferSize() const;
    void SetOutBufferSize(short size);
    short GetOutBufferSize() const;
    void SetInBufferCount(short count); // 0 discards every unread byte
    short GetInBufferCount();
    void SetInputLen(short length);      // 0: Input takes everything, up to InBufferSize
    void SetRThreshold(short threshold); // 0: no receive events; n: one once n bytes are buffered
    void SetInputMode(long mode);
    // On the line before it returns.
    void SetOutput(const std::vector<std::uint8_t>& bytes);
    // Everything received so far, the driver's buffer included, up to InBufferSize
    // (the rest stays for the next read); empty when nothing came.
    std::vector<std::uint8_t> GetInput();
    // Bytes that came while InBufferSize bytes were held unread, and were dropped (input
    // overrun), since the last call, the last discard or the open.
    std::uint64_t takeDroppedCount();
    short GetCommEvent() const;
    // Blocks until some received byte waits for Input, at most `timeoutMs`; true if one
    // does. For a front end that returns as soon as its reply is complete.
    bool WaitForInput(int timeoutMs);

    // Where CommPort leads, for messages and tooltips.
    std::string comName() const;
    std::string devicePath() const;
    // The device and how it was chosen: the open one while open, else where CommPort leads now.
    PortTarget portTarget() const;
    // What the open had to say beside success (a stale lock file taken over); empty when
    // nothing, or while closed.
    std::string openNotice() const;
    // The RS-485 direction each open asks for (--rs485), and what the open one put in force.
    void SetRs485(Rs485Mode mode);
    Rs485State rs485() const;
    // The open line leads to a server (tcp:, modbus-tcp:), whose serial side is its own.
    bool networkLine() const;
    // The open line hands over each reply whole, as its station and PDU (Modbus TCP).
    bool framesReplies() const;

    // Receive event; never raised between SetOutput and the next GetInput.
    void setOnComm(std::function<void()> handler);
    // The port closed on its own: the device went away or the line hung up. Raised once per
    // loss. Found by an access, `message` is empty and that access throws the loss; found by
    // the event loop, `message` says what happened, and no access throws it later.
    void setOnPortLost(std::function<void(const std::string& message)> handler);

private:
    struct State;
    std::unique_ptr<State> d_;
};
