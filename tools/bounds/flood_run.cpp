// A device that sends at full speed for a while and then stops: memory and CPU of the console
// during and after, how late its event loop gets, and a command pressed in the middle.
#include "res/resource.h"
#include "tools/bounds/console_rig.h"

#include <QTimer>
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <poll.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace bounds {
namespace {

// Writes to the master end as fast as it takes bytes, until told to stop.
class FullSpeedDevice {
public:
    explicit FullSpeedDevice(int masterFd) {
        ::fcntl(masterFd, F_SETFL, ::fcntl(masterFd, F_GETFL) | O_NONBLOCK);
        thread_ = std::thread([this, masterFd] {
            std::vector<unsigned char> chunk(4096);
            for (std::size_t k = 0; k < chunk.size(); ++k)
                chunk[k] = static_cast<unsigned char>(k * 7 + 3);
            while (!stop_) {
                // Never blocked in write: the console stops reading once told to stop.
                pollfd pfd{masterFd, POLLOUT, 0};
                if (::poll(&pfd, 1, 50) <= 0)
                    continue;
                const ssize_t n = ::write(masterFd, chunk.data(), chunk.size());
                if (n > 0)
                    sent_ += static_cast<unsigned long long>(n);
                else if (!(n < 0 && (errno == EINTR || errno == EAGAIN)))
                    break;
            }
        });
    }
    ~FullSpeedDevice() { stop(); }
    FullSpeedDevice(const FullSpeedDevice&) = delete;
    FullSpeedDevice& operator=(const FullSpeedDevice&) = delete;

    void stop() {
        stop_ = true;
        if (thread_.joinable())
            thread_.join();
    }
    unsigned long long sent() const { return sent_; }

private:
    std::atomic<bool> stop_{false};
    std::atomic<unsigned long long> sent_{0};
    std::thread thread_;
};

// How late a 100 ms timer fires while the loop runs: the console's answer time to a user.
struct Lateness {
    double worst = 0;
    int ticks = 0;
};

} // namespace

int RunFlood(int floodSeconds, int afterSeconds) {
    ConsoleRig rig;
    if (!rig.open()) {
        std::fprintf(stderr, "bounds: COM1 did not open\n");
        return 1;
    }
    std::printf("flood: full speed for %d s, then %d s of silence\n", floodSeconds, afterSeconds);
    std::printf("before: VmRSS %ld KiB\n", VmRssKiB());
    const double cpu0 = ThreadCpuSeconds();
    Lateness late;
    double next = Seconds() + 0.1;
    QTimer tick;
    QObject::connect(&tick, &QTimer::timeout, [&] {
        late.worst = std::max(late.worst, Seconds() - next);
        ++late.ticks;
        next = Seconds() + 0.1;
    });
    tick.start(100);
    double pressLate = 0;
    double pressTook = 0;
    std::string pressInfo;
    const double pressAt = Seconds() + floodSeconds / 2.0;
    QTimer::singleShot(floodSeconds * 500, Qt::PreciseTimer, [&] {
        pressLate = Seconds() - pressAt;
        const double began = Seconds();
        rig.click(IDC_READ_REGISTER);
        pressTook = Seconds() - began;
        pressInfo = rig.dlg().itemText(IDC_INFO);
        next = Seconds() + 0.1; // the wait inside the command is not lateness
    });
    FullSpeedDevice device(rig.pty().masterFd());
    RunEventsFor(floodSeconds);
    device.stop();
    tick.stop();
    const double cpuFlood = ThreadCpuSeconds() - cpu0;
    const ResponseCounts counts = CountResponse(rig.dlg().itemText(IDC_RESPONSE));
    std::printf("end of flood: VmRSS %ld KiB, console CPU %.2f s in %d s, %llu bytes sent\n",
                VmRssKiB(), cpuFlood, floodSeconds, device.sent());
    std::printf("event loop: worst lateness of a 100 ms timer %.0f ms over %d ticks\n",
                late.worst * 1000, late.ticks);
    std::printf("Read register pressed mid-flood: began %.0f ms late, took %.0f ms, \"%s\"\n",
                pressLate * 1000, pressTook * 1000,
                pressInfo.substr(0, pressInfo.find('\r')).c_str());
    std::printf("Response: %zu characters, %zu bytes shown, %llu more not shown, %llu dropped\n",
                rig.dlg().itemText(IDC_RESPONSE).size(), counts.shown,
                static_cast<unsigned long long>(counts.notShown),
                static_cast<unsigned long long>(counts.dropped));
    const double cpuStop = ThreadCpuSeconds();
    RunEventsFor(1);
    const double cpuFirst = ThreadCpuSeconds() - cpuStop;
    RunEventsFor(std::max(0, afterSeconds - 1));
    const double cpuRest = ThreadCpuSeconds() - cpuStop - cpuFirst;
    std::printf("after the stop: console CPU %.3f s in the first second, %.3f s in the next "
                "%d s; VmRSS %ld KiB %d s after\n",
                cpuFirst, cpuRest, std::max(0, afterSeconds - 1), VmRssKiB(), afterSeconds);
    std::printf("message boxes: %zu\n", rig.takeBoxes().size());
    return 0;
}

} // namespace bounds
