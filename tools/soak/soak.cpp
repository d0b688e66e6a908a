// Soak: the real console on the offscreen platform, COM1 on plcsim, a long run of the seven
// commands with a short reply wait. Reports the resident set size as it goes, so growth
// over the run shows. Not a test: it prints figures and leaves the judging to the reader.
//
//   ravelin-soak [transactions] [wait-ms]      (defaults 1000 and 50)
#include "console/modbus_test_dlg.h"
#include "dialog/message_box.h"
#include "res/resource.h"
#include "tests/support/console_keys.h"
#include "tests/support/plcsim_process.h"
#include "tests/support/proc_status.h"

#include <QApplication>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace {

// What a command of the console's table needs before its click, by row name. Writes keep
// the device as it is: the station address written is the one in use (1), the baud code
// written is 0.
struct Command {
    const char* name;
    const char* writeData; // Write Data text set before the click; nullptr leaves it
};
constexpr Command kExpectations[] = {
    {"WriteRegister", "1234"},  {"ReadRegister", nullptr},   {"WritePlcAddress", nullptr},
    {"ReadPlcAddress", nullptr}, {"ReadBaudRate", nullptr},  {"WriteBaudRate", "0"},
    {"ReadCoil", nullptr},
};

// The command set of the table, each row with its expectation; a row without one stops the run.
std::vector<std::pair<const ConsoleCommand*, const Command*>> CommandSet() {
    std::vector<std::pair<const ConsoleCommand*, const Command*>> rows;
    for (const ConsoleCommand& row : CModbusTestDlg::Commands()) {
        if (!row.inCommandSet)
            continue;
        const Command* found = nullptr;
        for (const Command& c : kExpectations)
            if (std::string(c.name) == row.name)
                found = &c;
        if (found == nullptr) {
            std::fprintf(stderr, "soak: no expectation for %s\n", row.name);
            std::exit(2);
        }
        rows.emplace_back(&row, found);
    }
    return rows;
}

long VmRssKiB() {
    return ravelin_test::ProcStatusKiB("VmRSS:");
}

void Click(CModbusTestDlg& dlg, int id) {
    if (const std::string why = ravelin_test::Click(dlg, id); !why.empty()) {
        std::fprintf(stderr, "soak: %s\n", why.c_str());
        std::exit(2);
    }
}

struct Tally {
    std::map<std::string, int> verdicts; // Information text -> count
    int boxes = 0;
};

void RunOne(CModbusTestDlg& dlg, const ConsoleCommand& row, const Command& command,
            Tally& tally) {
    if (command.writeData)
        ravelin_test::TypeText(dlg, IDC_WRITE_DATA, command.writeData);
    Click(dlg, row.id);
    // Receive events and repaints queued during the command run here, as between clicks.
    QCoreApplication::processEvents();
    ++tally.verdicts[dlg.itemText(IDC_INFO)];
}

} // namespace

int main(int argc, char** argv) {
    const int total = argc > 1 ? std::atoi(argv[1]) : 1000;
    const int waitMs = argc > 2 ? std::atoi(argv[2]) : 50;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);

    plcsim_test::PlcsimProcess sim({}, false, false); // stopped by its pid when main returns
    if (!sim.Started() || sim.devicePath().empty()) {
        std::fprintf(stderr, "soak: plcsim did not start: %s (first line \"%s\")\n",
                     sim.Error().c_str(), sim.FirstLine().c_str());
        return 1;
    }
    setenv("RAVELIN_COM1", sim.devicePath().c_str(), 1);
    Tally tally;
    dlg::SetMessageBoxHook([&tally](const dlg::MessageBoxRequest& box) {
        ++tally.boxes;
        std::fprintf(stderr, "soak: message box \"%s\"\n", box.text.c_str());
        return 1;
    });

    CModbusTestDlg dlg;
    dlg.setReplyWaitForTesting(std::chrono::milliseconds(waitMs));
    dlg.Create();
    Click(dlg, IDC_OPEN_PORT);
    if (!dlg.comm().GetPortOpen()) {
        std::fprintf(stderr, "soak: COM1 (%s) did not open\n", sim.devicePath().c_str());
        return 1;
    }
    std::printf("soak: %d transactions, wait %d ms, plcsim on %s\n", total, waitMs,
                sim.devicePath().c_str());

    const auto commands = CommandSet();
    const auto began = std::chrono::steady_clock::now();
    long startRss = -1;
    for (int n = 1; n <= total; ++n) {
        const auto& [row, command] = commands[(n - 1) % commands.size()];
        RunOne(dlg, *row, *command, tally);
        if (n == 10) {
            startRss = VmRssKiB();
            std::printf("after %5d: VmRSS %ld KiB (start, warmed up)\n", n, startRss);
        }
        if (n % 100 == 0)
            std::printf("after %5d: VmRSS %ld KiB\n", n, VmRssKiB());
        std::fflush(stdout);
    }
    const long endRss = VmRssKiB();
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
    std::printf("end: VmRSS %ld KiB, change since start %+ld KiB, %.1f s\n", endRss,
                endRss - startRss, seconds);
    for (const auto& [text, count] : tally.verdicts) {
        std::string shown = text;
        while (!shown.empty() && (shown.back() == '\n' || shown.back() == '\r'))
            shown.pop_back();
        std::printf("verdict \"%s\": %d\n", shown.c_str(), count);
    }
    std::printf("message boxes: %d\n", tally.boxes);
    dlg::SetMessageBoxHook({});
    return 0;
}
