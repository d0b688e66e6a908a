// The real console dialog on a pseudo-terminal that can be pulled out and plugged in
// again, message boxes counted, the wait shortened.
#pragma once

#include "console/modbus_test_dlg.h"
#include "tests/faults/line_peer.h"
#include "tests/support/pty_pair.h"
#include "tests/support/scoped_env.h"

#include <chrono>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <string>
#include <vector>

struct CModbusTestDlgProbe {
    static bool anyPendingFlag(const CModbusTestDlg& dlg) {
        return dlg.m_bIsRead || dlg.m_bWritePlcAddr || dlg.m_bWriteBaud || dlg.m_bReadPlcAddr ||
               dlg.m_bReadBaud || dlg.m_bReadCoil || dlg.m_bReadRegister;
    }
};

// The seven commands, with the start-up form.
struct Command {
    const char* name;
    int button;
    const char* request; // as it goes out with the start-up form (printed frames)
};
inline void PrintTo(const Command& command, std::ostream* os) {
    *os << command.name;
}
inline constexpr Command kCommands[] = {
    {"WriteRegister", 1006, "01 06 00 00 12 34 84 BD"},
    {"ReadRegister", 1008, "01 03 00 00 00 01 84 0A"},
    {"WritePlcAddress", 1040, "00 06 4D 00 00 01 5E B7"},
    {"ReadPlcAddress", 1041, "00 03 4D 00 00 01 92 B7"},
    {"ReadBaudRate", 1043, "01 03 4D 01 00 01 C2 A6"},
    {"WriteBaudRate", 1044, "01 06 4D 01 56 78 F0 E4"},
    {"ReadCoil", 1046, "01 01 00 00 00 01 FD CA"},
};

// Runs the event loop until `done` holds or `capMs` pass.
void RunEventsUntil(const std::function<bool()>& done, int capMs = 5000);
// Runs the event loop for `ms`.
void RunEventsFor(int ms);

class ConsoleOnPty : public ::testing::Test {
protected:
    explicit ConsoleOnPty(std::chrono::milliseconds wait = std::chrono::milliseconds(100));
    ~ConsoleOnPty() override;

    // A new device behind COM1: the old pty (and its peer) goes first.
    void plugNewDevice();
    ravelin_test::PtyPair& pty() { return *pty_; }
    // Starts a peer on the current pty; it stops when replaced or at the end.
    LinePeer& startPeer(PeerResponder responder);
    void stopPeer() { peer_.reset(); }

    void click(int id);
    void setText(int id, const std::string& text) { dlg_.setItemText(id, text); }
    void typeComboText(int comboId, const std::string& text);
    void selectItem(int comboId, int index);
    std::string text(int id) const { return dlg_.itemText(id); }
    // "Open the serial port", expecting no message.
    void openPort();

    // A loaded machine may leave the peer thread unscheduled for a whole short wait. After
    // such a miss (no reply byte where one was sent at once) this lets the late reply land,
    // doubles the wait and says whether to press again; false once the wait is the real one.
    bool lengthenWaitAfterMiss();

    // One command against a peer that answers its one request with `answer` (pressed
    // again after a miss, see above).
    Bytes exchange(int button, const PeerAnswer& answer);
    Bytes exchange(int button, const Bytes& reply) {
        return exchange(button, PeerAnswer{{{reply}}});
    }
    void waitForResponseLength(std::size_t chars);

    std::vector<std::string> takeBoxes();

    std::unique_ptr<ravelin_test::PtyPair> pty_;
    std::optional<ravelin_test::ScopedEnv> env_;
    std::unique_ptr<LinePeer> peer_;
    CModbusTestDlg dlg_;
    std::vector<std::string> boxes_;
    std::chrono::milliseconds wait_;
    int retries_ = 0; // presses repeated after a miss

private:
    Bytes exchangeOnce(int button, const PeerAnswer& answer);
};

#define EXPECT_CONTAINS(text, part)                                                                \
    EXPECT_NE(std::string(text).find(part), std::string::npos) << "in: " << (text)
