/*
 * Puts a console on a pseudo-terminal and supplies the clock, CPU and memory readings to take
 * around it. The usual path is to open the port through the rig, turn the event loop with
 * RunEventsFor, then empty the recorded boxes, which pile up until taken.
 */
#include "tools/bounds/console_rig.h"

#include "dialog/message_box.h"
#include "res/resource.h"
#include "tests/support/console_keys.h"
#include "tests/support/proc_status.h"

#include <QEventLoop>
#include <QTimer>
#include <chrono>
#include <ctime>
#include <sys/resource.h>

namespace bounds {

long VmRssKiB() {
    return ravelin_test::ProcStatusKiB("VmRSS:");
}

double ThreadCpuSeconds() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) / 1e9;
}

double ProcessCpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto seconds = [](const timeval& tv) {
        return static_cast<double>(tv.tv_sec) + static_cast<double>(tv.tv_usec) / 1e6;
    };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

double Seconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

void RunEventsFor(double seconds) {
    QEventLoop loop;
    QTimer::singleShot(static_cast<int>(seconds * 1000), &loop, &QEventLoop::quit);
    loop.exec();
}

// The variable and the hook are in place before Create(), so both already apply to whatever the
// console does while it starts.
ConsoleRig::ConsoleRig() : pty_(std::make_unique<ravelin_test::PtyPair>()) {
    env_.emplace("RAVELIN_COM1", pty_->slavePath());
    dlg::SetMessageBoxHook([this](const dlg::MessageBoxRequest& box) {
        boxes_.push_back(box.text);
        return 1;
    });
    dlg_ = std::make_unique<CModbusTestDlg>();
    dlg_->Create();
}

// The dialog goes first, while its terminal and hook still exist. The hook captures this, so it
// must be cleared before the rig is gone.
ConsoleRig::~ConsoleRig() {
    dlg_.reset();
    dlg::SetMessageBoxHook({});
}

std::string ConsoleRig::click(int id) {
    return ravelin_test::Click(*dlg_, id);
}

bool ConsoleRig::open() {
    if (!click(IDC_OPEN_PORT).empty())
        return false;
    // Boxes are not emptied beforehand, so one left from earlier also gives false.
    return dlg_->comm().GetPortOpen() && boxes_.empty();
}

std::vector<std::string> ConsoleRig::takeBoxes() {
    std::vector<std::string> out;
    out.swap(boxes_);
    return out;
}

} // namespace bounds
