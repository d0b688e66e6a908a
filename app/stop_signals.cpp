#include "app/stop_signals.h"

#include <QCoreApplication>
#include <QSocketNotifier>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr int kSignals[] = {SIGTERM, SIGINT, SIGHUP, SIGQUIT};
// The write end for the handler; -1 while no watcher exists.
volatile std::sig_atomic_t g_writeFd = -1;

// Async-signal-safe: one write(2) of one byte, errno kept for the code it interrupted.
void OnSignal(int signal) {
    const int saved = errno;
    const unsigned char number = static_cast<unsigned char>(signal);
    if (g_writeFd >= 0)
        (void)!::write(g_writeFd, &number, 1);
    errno = saved;
}

} // namespace

StopSignals::StopSignals() {
    if (::pipe2(pipe_, O_CLOEXEC | O_NONBLOCK) != 0)
        return; // no pipe: the signals keep their default actions
    g_writeFd = pipe_[1];
    notifier_ = std::make_unique<QSocketNotifier>(pipe_[0], QSocketNotifier::Read);
    QObject::connect(notifier_.get(), &QSocketNotifier::activated, [this] { onReadable(); });
    struct sigaction action {};
    action.sa_handler = OnSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (const int signal : kSignals) {
        // A signal ignored from the start stays so: nohup's SIGHUP, SIGINT in the background.
        struct sigaction before {};
        if (::sigaction(signal, nullptr, &before) == 0 && before.sa_handler == SIG_IGN)
            continue;
        ::sigaction(signal, &action, nullptr);
        installed_.push_back(signal);
    }
}

StopSignals::~StopSignals() {
    for (const int signal : installed_)
        std::signal(signal, SIG_DFL);
    g_writeFd = -1;
    notifier_.reset();
    for (const int fd : pipe_)
        if (fd >= 0)
            ::close(fd);
}

void StopSignals::onReadable() {
    unsigned char number = 0;
    while (::read(pipe_[0], &number, 1) == 1) {
        if (caught_ == 0)
            caught_ = number;
    }
    // Every running event loop, the console's modal one and any message box's, returns.
    QCoreApplication::exit(128 + caught_);
}
