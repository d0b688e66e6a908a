// The real console (offscreen, Create()) with COM1 on a pseudo-terminal, its message boxes
// recorded, and the process figures the runs print: resident memory and CPU time.
#pragma once

#include "console/modbus_test_dlg.h"
#include "tests/support/pty_pair.h"
#include "tests/support/response_counts.h"
#include "tests/support/scoped_env.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace bounds {

long VmRssKiB();
double ThreadCpuSeconds();  // the calling thread: the console's own, not the device's
double ProcessCpuSeconds(); // every thread
double Seconds();           // a steady clock
void RunEventsFor(double seconds);

using ravelin_test::CountResponse;
using ravelin_test::ResponseCounts;

class ConsoleRig {
public:
    ConsoleRig(); // a new pty behind COM1, the console created, its boxes recorded
    ~ConsoleRig();
    ConsoleRig(const ConsoleRig&) = delete;
    ConsoleRig& operator=(const ConsoleRig&) = delete;

    ravelin_test::PtyPair& pty() { return *pty_; }
    CModbusTestDlg& dlg() { return *dlg_; }
    std::string click(int id); // empty when pressed, else why not
    bool open(); // "Open the serial port"; true when it opened without a message
    std::vector<std::string> takeBoxes();

private:
    std::unique_ptr<ravelin_test::PtyPair> pty_;
    std::optional<ravelin_test::ScopedEnv> env_;
    std::unique_ptr<CModbusTestDlg> dlg_;
    std::vector<std::string> boxes_;
};

int RunFlood(int floodSeconds, int afterSeconds);
int RunPaste(std::size_t characters);
int RunStoppedReader();
int RunTwoNames();

} // namespace bounds
