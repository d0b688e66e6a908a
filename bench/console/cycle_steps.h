// Steps of the console benchmark, each timed the way a user meets it: a click and the event
// processing that paints its result.
#pragma once

#include <QApplication>
#include <algorithm>
#include <chrono>
#include <vector>

class CModbusTestDlg;

namespace bench {

using Clock = std::chrono::steady_clock;
using Ms = std::chrono::duration<double, std::milli>;

struct Spread {
    double median;
    double max;
};

Spread Summarise(std::vector<double> values);

// Median time of one call of `step`.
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

// Adds up the time widgets spend in their paint events (a widget's children get events of
// their own, after it, never inside it).
class PaintClockApplication : public QApplication {
public:
    using QApplication::QApplication;
    bool notify(QObject* receiver, QEvent* event) override;
    static double paintedMs();
};

struct Transaction {
    double overheadMs; // click to verdict painted, minus the wait
    double cpuMs;      // user and system CPU of this process across it
    double paintMs;    // of the overhead, in paint events
};

// One "Read register" of `count` registers with the given wait; a verdict other than
// "Correct!" counts as a failure.
Transaction ReadOnce(CModbusTestDlg& console, int count, std::chrono::milliseconds wait);

// Milliseconds of the "Open the serial port" click; a port that does not open counts as a
// failure. Closes the port again unless `close` is false.
double OpenOnce(CModbusTestDlg& console, bool close = true);

// CPU of this process across a plain sleep of its thread, the floor for a wait.
double SleepCpuMs(std::chrono::milliseconds time);

void CountFailure();
int Failures();

} // namespace bench
