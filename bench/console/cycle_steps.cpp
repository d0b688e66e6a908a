/*
 * Drives the console dialog by typed text and clicks, and charges each step with wall time, CPU
 * and paint time. Two totals are shared: g_paintedMs, which grows only while events pass through
 * PaintClockApplication::notify, and g_failures, which the steps raise without stopping. Neither
 * is reset, so ReadOnce takes the paint time as a difference and Failures gives the count for the
 * whole run.
 */
#include "bench/console/cycle_steps.h"

#include "console/modbus_test_dlg.h"
#include "res/resource.h"
#include "tests/support/console_keys.h"

#include <QEvent>
#include <string>
#include <sys/resource.h>
#include <thread>

namespace bench {
namespace {

int g_failures = 0;
double g_paintedMs = 0;

double Millis(const timeval& t) {
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_usec) / 1e3;
}

double CpuMs(const rusage& usage) {
    return Millis(usage.ru_utime) + Millis(usage.ru_stime);
}

double SelfCpuMs() {
    rusage usage{};
    // RUSAGE_SELF sums the threads of the process, so work done off the GUI thread is included.
    getrusage(RUSAGE_SELF, &usage);
    return CpuMs(usage);
}

// A button's handler runs inside click(); the paint it asked for is done when the events are.
double TimedClick(CModbusTestDlg& console, int id) {
    const auto start = Clock::now();
    // A click that reports a problem is counted, but its time is still returned and enters the
    // caller's figures.
    if (!ravelin_test::Click(console, id).empty())
        ++g_failures;
    QApplication::processEvents();
    return Ms(Clock::now() - start).count();
}

} // namespace

bool PaintClockApplication::notify(QObject* receiver, QEvent* event) {
    if (event->type() != QEvent::Paint)
        return QApplication::notify(receiver, event);
    const auto start = Clock::now();
    const bool done = QApplication::notify(receiver, event);
    g_paintedMs += Ms(Clock::now() - start).count();
    return done;
}

double PaintClockApplication::paintedMs() {
    return g_paintedMs;
}

Spread Summarise(std::vector<double> values) {
    if (values.empty())
        return {0, 0};
    std::sort(values.begin(), values.end());
    // With an even number of values this is the upper of the two middle ones: {1, 2, 3, 10} gives
    // median 3 and max 10.
    return {values[values.size() / 2], values.back()};
}

Transaction ReadOnce(CModbusTestDlg& console, int count, std::chrono::milliseconds wait) {
    console.setReplyWaitForTesting(wait);
    ravelin_test::TypeText(console, IDC_READ_COUNT, std::to_string(count));
    QApplication::processEvents();
    // The baselines come after the typed count has been painted, so that repaint is not charged to
    // the read.
    const double cpuBefore = SelfCpuMs();
    const double paintBefore = g_paintedMs;
    const double ms = TimedClick(console, IDC_READ_REGISTER);
    const double cpu = SelfCpuMs() - cpuBefore;
    if (console.itemText(IDC_INFO) != "Correct!\r\n")
        ++g_failures;
    // A 53 ms click with a 50 ms wait leaves 3 ms; a click that ends before the wait is over gives
    // a negative figure.
    return {ms - Ms(wait).count(), cpu, g_paintedMs - paintBefore};
}

double OpenOnce(CModbusTestDlg& console, bool close) {
    const double ms = TimedClick(console, IDC_OPEN_PORT);
    if (!console.isItemEnabled(IDC_READ_REGISTER))
        ++g_failures;
    // The closing click is left out of the returned time, though its failure still counts.
    if (close)
        TimedClick(console, IDC_CLOSE_PORT);
    return ms;
}

double SleepCpuMs(std::chrono::milliseconds time) {
    const double before = SelfCpuMs();
    std::this_thread::sleep_for(time);
    return SelfCpuMs() - before;
}

void CountFailure() {
    ++g_failures;
}

int Failures() {
    return g_failures;
}

} // namespace bench
