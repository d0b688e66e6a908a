// The real console dialog on a pseudo-terminal, with a scripted peer on the master end.
#pragma once

#include "console/modbus_test_dlg.h"
#include "tests/support/frame_text.h"
#include "tests/support/pty_pair.h"
#include "tests/support/scoped_env.h"

#include <chrono>
#include <cstdint>
#include <gtest/gtest.h>
#include <string>
#include <vector>

// Reads and sets what the form does not show.
struct CModbusTestDlgProbe {
    static bool anyPendingFlag(const CModbusTestDlg& dlg);
    static void setReadPlcAddrPending(CModbusTestDlg& dlg) { dlg.m_bReadPlcAddr = true; }
    static std::uint8_t recvByte(const CModbusTestDlg& dlg, std::size_t i) {
        return dlg.m_recvBuf[i];
    }
};

class ConsoleTest : public ::testing::Test {
protected:
    static constexpr std::chrono::milliseconds kTestWait{150};

    ConsoleTest();
    ~ConsoleTest() override;

    void click(int id);
    void setText(int id, const std::string& text);
    void selectItem(int comboId, int index);
    void typeComboText(int comboId, const std::string& text);
    std::string text(int id) const { return dlg_.itemText(id); }
    void openPort();

    // Clicks `button` while a peer on the line reads the request (up to `requestLength`
    // bytes) and answers with `reply` (nothing when empty). Returns every byte sent.
    Bytes exchange(int button, std::size_t requestLength, const Bytes& reply);
    // Runs the event loop until the Response text differs from `before` (or a generous
    // deadline passes, which the caller's expectations then report).
    void waitForResponseChange(const std::string& before);

    ravelin_test::PtyPair pty_;
    ravelin_test::ScopedEnv env_;
    CModbusTestDlg dlg_;
    std::vector<std::string> boxes_;
};

// The seven buttons of the command set, in the order they are enabled.
inline constexpr int kCommandSet[] = {1006, 1008, 1040, 1041, 1043, 1044, 1046};
