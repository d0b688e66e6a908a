// The real console against plcsim (RAVELIN_COM1 must lead to it), each figure beside its
// anchor, measured in turns (A B A B ...) so that a load on the machine falls on both:
//   - the console's own time per command: click to verdict minus the wait, at 1 and at 112
//     registers, beside the budget;
//   - CPU during the wait: a transaction with the real 2000 ms wait minus one with a 50 ms
//     wait, beside the same difference for a plain sleep of this thread;
//   - Open: the Open click on plcsim's pty beside what finding COM1 with no RAVELIN_COMn
//     adds, timed without opening what it finds.
// RAVELIN_COM1 must name a pseudo-terminal: no benchmark opens a real port.
// Usage: bench_console_cycle [FULL_RUNS [SHORT_RUNS [SHORT_WAIT_MS [OPEN_RUNS]]]]  (5 100 50 20)
#include "bench/console/cycle_steps.h"
#include "console/modbus_test_dlg.h"
#include "dialog/message_box.h"
#include "dialog/qt/window.h"
#include "link/ports/port_names.h"
#include "res/resource.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using bench::Ms;
using bench::Spread;
using bench::Summarise;

constexpr std::chrono::milliseconds kShortCpuWait(50);

// The real wait beside a short one, and a plain sleep of each length, in turns.
void WaitFigures(CModbusTestDlg& console, int runs) {
    std::vector<double> overhead, fullCpu, shortCpu, sleepLong, sleepShort;
    for (int i = 0; i < runs; ++i) {
        const bench::Transaction full = bench::ReadOnce(console, 1, CModbusTestDlg::kReplyWait);
        overhead.push_back(full.overheadMs);
        fullCpu.push_back(full.cpuMs);
        shortCpu.push_back(bench::ReadOnce(console, 1, kShortCpuWait).cpuMs);
        sleepLong.push_back(bench::SleepCpuMs(CModbusTestDlg::kReplyWait));
        sleepShort.push_back(bench::SleepCpuMs(kShortCpuWait));
    }
    const Spread o = Summarise(overhead);
    std::printf("own time per command with the real 2000 ms wait, x1: median %.2f ms, max %.2f "
                "ms (n=%d)\n",
                o.median, o.max, runs);
    const double waiting = Summarise(fullCpu).median - Summarise(shortCpu).median;
    const double sleeping = Summarise(sleepLong).median - Summarise(sleepShort).median;
    std::printf("CPU during 1950 ms more of waiting: console %.2f ms (%.2f - %.2f), a plain "
                "sleep %.2f ms (%.2f - %.2f) (n=%d)\n",
                waiting, Summarise(fullCpu).median, Summarise(shortCpu).median, sleeping,
                Summarise(sleepLong).median, Summarise(sleepShort).median, runs);
}

// 1 and 112 registers in turns with the wait cut short.
void CommandFigures(CModbusTestDlg& console, int runs, std::chrono::milliseconds wait) {
    std::vector<bench::Transaction> one, most;
    for (int i = 0; i < runs; ++i) {
        one.push_back(bench::ReadOnce(console, 1, wait));
        most.push_back(bench::ReadOnce(console, 112, wait));
    }
    const struct {
        int count;
        const std::vector<bench::Transaction>& runs;
        double budget;
    } rows[] = {{1, one, 2.0}, {112, most, 3.0}};
    for (const auto& row : rows) {
        std::vector<double> own, paint;
        for (const bench::Transaction& t : row.runs) {
            own.push_back(t.overheadMs);
            paint.push_back(t.paintMs);
        }
        const Spread s = Summarise(own);
        std::printf("own time per command, Read register x%d (wait %ld ms): median %.2f ms, max "
                    "%.2f ms, of it painting %.2f ms (n=%d); budget %.1f ms, ratio %.2f\n",
                    row.count, static_cast<long>(wait.count()), s.median, s.max,
                    Summarise(paint).median, runs, row.budget, s.median / row.budget);
    }
}

// The Open click on the pty RAVELIN_COM1 names, beside what finding COM1 with no
// RAVELIN_COMn adds to it: the sysfs listing and the resolution, timed without opening
// anything, since what it finds is a real port (on some machines the kernel's console).
void OpenFigures(CModbusTestDlg& console, int runs) {
    const std::string pty = std::getenv("RAVELIN_COM1");
    std::vector<double> named, found;
    std::size_t listed = 0;
    for (int i = 0; i < runs; ++i) {
        named.push_back(bench::OpenOnce(console));
        unsetenv("RAVELIN_COM1");
        const auto start = std::chrono::steady_clock::now();
        listed = ResolveComPort(1).ports;
        found.push_back(Ms(std::chrono::steady_clock::now() - start).count());
        setenv("RAVELIN_COM1", pty.c_str(), 1);
    }
    std::printf("Open of %s with RAVELIN_COM1 naming it: median %.2f ms; finding COM1 with no "
                "RAVELIN_COMn (%zu serial ports listed, none opened) adds median %.2f ms (n=%d); "
                "budget 2 ms beyond opening the device\n",
                pty.c_str(), Summarise(named).median, listed, Summarise(found).median, runs);
}

// No benchmark opens a real port: COM1 must be a pseudo-terminal (plcsim's).
bool ComOneIsAPty() {
    const char* path = std::getenv("RAVELIN_COM1");
    std::error_code error;
    const std::string real = path ? std::filesystem::canonical(path, error).string() : "";
    if (!error && real.rfind("/dev/pts/", 0) == 0)
        return true;
    std::fprintf(stderr, "RAVELIN_COM1 must name plcsim's pseudo-terminal (/dev/pts/N), not %s\n",
                 path ? path : "(unset)");
    return false;
}

void ScaleFigures(CModbusTestDlg& console, int runs) {
    const struct {
        const char* what;
        Spread spread;
    } steps[] = {
        // What a command would pay per redraw if it repainted the whole form.
        {"one full repaint of the form (QWidget::repaint)",
         bench::StepMs(runs, [&] { console.window().repaint(); })},
        {"one form write (UpdateData(false))",
         bench::StepMs(runs, [&] { console.UpdateData(false); })},
        {"one form read (UpdateData(true))",
         bench::StepMs(runs, [&] { console.UpdateData(true); })},
    };
    for (const auto& step : steps)
        std::printf("  for scale, %s: median %.2f ms, max %.2f ms (n=%d)\n", step.what,
                    step.spread.median, step.spread.max, runs);
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    bench::PaintClockApplication app(argc, argv);
    const int fullRuns = argc > 1 ? std::atoi(argv[1]) : 5;
    const int shortRuns = argc > 2 ? std::atoi(argv[2]) : 100;
    const std::chrono::milliseconds shortWait(argc > 3 ? std::atoi(argv[3]) : 50);
    const int openRuns = argc > 4 ? std::atoi(argv[4]) : 20;
    if (!ComOneIsAPty())
        return 1;
    dlg::SetMessageBoxHook([](const dlg::MessageBoxRequest& request) {
        std::fprintf(stderr, "message: %s\n", request.text.c_str());
        bench::CountFailure();
        return dlg::IDOK;
    });

    CModbusTestDlg console;
    console.Create();
    if (openRuns > 0)
        OpenFigures(console, openRuns);
    bench::OpenOnce(console, false);
    if (!console.isItemEnabled(IDC_READ_REGISTER)) {
        std::fprintf(stderr, "COM1 did not open; is RAVELIN_COM1 set to plcsim's device?\n");
        return 1;
    }
    CommandFigures(console, shortRuns, shortWait);
    if (fullRuns > 0)
        WaitFigures(console, fullRuns);
    ScaleFigures(console, shortRuns);
    if (bench::Failures() != 0) {
        std::fprintf(stderr, "%d steps failed (a verdict other than \"Correct!\" or a message)\n",
                     bench::Failures());
        return 1;
    }
    return 0;
}
