// One way to drive the real console in tests: created without a modal loop, its message
// boxes answered with OK and recorded, its widgets pressed and typed into as a user would,
// its private state reached through the probe. Tests name controls by their IDC_ names.
#pragma once

#include "console/modbus_test_dlg.h"
#include "dialog/qt/window.h"
#include "res/resource.h"
#include "tests/support/command_frames.h"
#include "tests/support/console_keys.h"
#include "tests/support/console_probe.h"
#include "tests/support/event_waits.h"
#include "tests/support/expect_contains.h"
#include "tests/support/pty_pair.h"
#include "tests/support/scoped_env.h"

#include <chrono>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace ravelin_test {

// COM1 leads to the slave end of a pseudo-terminal; the test plays the device on the
// master end. A base before ConsoleDriver, so that the line is there when the console starts.
class PtyLine {
public:
    PtyLine() { plugNewDevice(); }
    // A new device behind COM1: the old pty goes first.
    void plugNewDevice();
    PtyPair& pty() { return *pty_; }

private:
    std::unique_ptr<PtyPair> pty_;
    std::optional<ScopedEnv> env_;
};

class ConsoleDriver {
public:
    explicit ConsoleDriver(std::chrono::milliseconds replyWait = CModbusTestDlg::kReplyWait);
    ~ConsoleDriver();
    ConsoleDriver(const ConsoleDriver&) = delete;
    ConsoleDriver& operator=(const ConsoleDriver&) = delete;

    // Presses a button, which must be there and enabled.
    void click(int id);
    void setText(int id, const std::string& text) { TypeText(dlg_, id, text); }
    void selectItem(int comboId, int index);
    void typeComboText(int comboId, const std::string& text);
    std::string text(int id) const { return dlg_.itemText(id); }
    // "Open the serial port": the port opens and no message comes of it.
    void openPort();
    std::vector<std::string> takeBoxes();
    CModbusTestDlgProbe probe() { return {dlg_}; }

protected:
    CModbusTestDlg dlg_;
    std::vector<std::string> boxes_;
};

// The console's rows of the command set, in table order. Per-command tests iterate these rows
// and keep only their expectations, by row name: a new row runs in them at once.
std::vector<const ConsoleCommand*> CommandSet();

// Every expectation of a test's list for `row` (those named as the row); an empty result is
// a row the list lacks, which the test reports.
template <typename Expectation, std::size_t N>
std::vector<const Expectation*> ExpectationsOf(const ConsoleCommand& row,
                                               const Expectation (&list)[N]) {
    std::vector<const Expectation*> found;
    for (const Expectation& e : list)
        if (std::string_view(e.name) == row.name)
            found.push_back(&e);
    return found;
}
template <typename Expectation, std::size_t N>
const Expectation* ExpectationOf(const ConsoleCommand& row, const Expectation (&list)[N]) {
    const auto found = ExpectationsOf(row, list);
    return found.empty() ? nullptr : found.front();
}

} // namespace ravelin_test

// A row of the console's table, given by its address, is printed by its name (GoogleTest
// finds it beside the row's type); ravelin_test::RowName names its cases.
inline void PrintTo(const ConsoleCommand* row, std::ostream* os) {
    *os << row->name;
}
