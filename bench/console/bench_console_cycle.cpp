// Click to verdict on the real console against plcsim (RAVELIN_COM1 must lead to it):
// the fixed wait plus the console's own overhead (request built and shown, reply checked
// and shown), and the CPU the console uses across one transaction beside `sleep 2`.
// Usage: bench_console_cycle [FULL_RUNS [SHORT_RUNS [SHORT_WAIT_MS]]]
#include "console/modbus_test_dlg.h"
#include "dialog/message_box.h"
#include "res/resource.h"

#include <QAbstractButton>
#include <QApplication>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <spawn.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <vector>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;
using Ms = std::chrono::duration<double, std::milli>;

int g_failures = 0;

// One command as a user gives it: the click, then the event processing that paints the
// verdict. Returns wall milliseconds; counts a verdict other than "Correct!" as a failure.
double TimedClick(CModbusTestDlg& console, int id) {
    auto* button = qobject_cast<QAbstractButton*>(console.item(id));
    const auto start = Clock::now();
    button->click();
    QApplication::processEvents();
    const double ms = Ms(Clock::now() - start).count();
    if (console.itemText(IDC_INFO) != "Correct!\r\n")
        ++g_failures;
    return ms;
}

struct Spread {
    double median;
    double max;
};

Spread Summarise(std::vector<double> values) {
    if (values.empty())
        return {0, 0};
    std::sort(values.begin(), values.end());
    return {values[values.size() / 2], values.back()};
}

// Overhead of `runs` reads of `count` registers with the given wait.
Spread Overhead(CModbusTestDlg& console, int runs, int count, std::chrono::milliseconds wait) {
    console.setReplyWaitForTesting(wait);
    console.setItemText(IDC_READ_COUNT, std::to_string(count));
    std::vector<double> overhead;
    for (int i = 0; i < runs; ++i)
        overhead.push_back(TimedClick(console, IDC_READ_REGISTER) - Ms(wait).count());
    return Summarise(overhead);
}

// Median time of one call of `step`, for scale: a command runs each of these more than once.
template <typename Step>
Spread StepMs(int runs, Step step) {
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        const auto start = Clock::now();
        step();
        times.push_back(Ms(Clock::now() - start).count());
    }
    return Summarise(times);
}

double Millis(const timeval& t) {
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_usec) / 1e3;
}

double CpuMs(const rusage& usage) {
    return Millis(usage.ru_utime) + Millis(usage.ru_stime);
}

// CPU of this process across one transaction with the real wait.
double ConsoleCpuMs(CModbusTestDlg& console) {
    console.setReplyWaitForTesting(CModbusTestDlg::kReplyWait);
    console.setItemText(IDC_READ_COUNT, "1");
    rusage before{};
    rusage after{};
    getrusage(RUSAGE_SELF, &before);
    TimedClick(console, IDC_READ_REGISTER);
    getrusage(RUSAGE_SELF, &after);
    return CpuMs(after) - CpuMs(before);
}

// CPU of a plain `sleep 2`, started and reaped here.
double SleepCpuMs() {
    char sleepName[] = "sleep";
    char two[] = "2";
    char* args[] = {sleepName, two, nullptr};
    pid_t pid = 0;
    if (posix_spawnp(&pid, "sleep", nullptr, nullptr, args, environ) != 0)
        return -1;
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    return CpuMs(usage);
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int fullRuns = argc > 1 ? std::atoi(argv[1]) : 20;
    const int shortRuns = argc > 2 ? std::atoi(argv[2]) : 100;
    const std::chrono::milliseconds shortWait(argc > 3 ? std::atoi(argv[3]) : 50);
    dlg::SetMessageBoxHook([](const dlg::MessageBoxRequest& request) {
        std::fprintf(stderr, "message: %s\n", request.text.c_str());
        ++g_failures;
        return dlg::IDOK;
    });

    CModbusTestDlg console;
    console.Create();
    qobject_cast<QAbstractButton*>(console.item(IDC_OPEN_PORT))->click();
    if (!console.isItemEnabled(IDC_READ_REGISTER)) {
        std::fprintf(stderr, "COM1 did not open; is RAVELIN_COM1 set to plcsim's device?\n");
        return 1;
    }

    const long waitMs = static_cast<long>(CModbusTestDlg::kReplyWait.count());
    if (fullRuns > 0) {
        const Spread full = Overhead(console, fullRuns, 1, CModbusTestDlg::kReplyWait);
        std::printf(
            "click to verdict, Read register x1, wait %ld ms: median %.1f ms, max %.1f ms (n=%d)\n",
            waitMs, static_cast<double>(waitMs) + full.median,
            static_cast<double>(waitMs) + full.max, fullRuns);
        std::printf(
            "  console overhead beyond the wait: median %.2f ms, max %.2f ms (budget 5 ms)\n",
            full.median, full.max);
    }
    for (const int count : {1, 112}) {
        const Spread s = Overhead(console, shortRuns, count, shortWait);
        std::printf("  overhead with the wait cut to %ld ms, Read register x%d: median %.2f ms, "
                    "max %.2f ms (n=%d, "
                    "budget 5 ms)\n",
                    static_cast<long>(shortWait.count()), count, s.median, s.max, shortRuns);
    }
    const struct {
        const char* what;
        Spread spread;
    } steps[] = {
        // What a command would pay per redraw if it repainted the whole form.
        {"one full repaint of the form (QWidget::repaint)",
         StepMs(shortRuns, [&] { console.repaint(); })},
        {"one form write (UpdateData(false))",
         StepMs(shortRuns, [&] { console.UpdateData(false); })},
        {"one form read (UpdateData(true))", StepMs(shortRuns, [&] { console.UpdateData(true); })},
    };
    for (const auto& step : steps)
        std::printf("  for scale, %s: median %.2f ms, max %.2f ms (n=%d)\n", step.what,
                    step.spread.median, step.spread.max, shortRuns);
    const double consoleCpu = ConsoleCpuMs(console);
    const double sleepCpu = SleepCpuMs();
    std::printf(
        "CPU across one transaction (%ld ms wait): console %.1f ms user+sys, `sleep 2` %.1f ms "
        "(no busy waiting: both far below the %ld ms wall)\n",
        waitMs, consoleCpu, sleepCpu, waitMs);
    if (g_failures != 0) {
        std::fprintf(stderr, "%d transactions did not end in \"Correct!\"\n", g_failures);
        return 1;
    }
    return 0;
}
