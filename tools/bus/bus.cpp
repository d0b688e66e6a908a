#include "bus.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <ctime>
#include <poll.h>
#include <unistd.h>

namespace bus {

volatile std::sig_atomic_t g_stop = 0;

namespace {

sigset_t g_waitMask;
constexpr Ns kMs = 1000000;
// The least step between deliveries: at high speeds a few characters go at once, each
// still after its own end, so the loop does not wake for every byte.
constexpr Ns kStepNs = 200000;
// How often a port without a client is looked at again for one that opened it.
constexpr Ns kClientCheckNs = 10 * kMs;
// Bytes a client may have queued for the line before the bus stops reading it, so a
// client writing faster than the line waits as it would on a UART.
constexpr std::size_t kTxRoom = 1024;

void OnStopSignal(int) {
    g_stop = 1;
}

Ns Now() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<Ns>(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

std::string Hex(const std::vector<std::uint8_t>& bytes) {
    std::string text;
    char cell[4];
    for (const std::uint8_t b : bytes) {
        std::snprintf(cell, sizeof cell, "%s%02X", text.empty() ? "" : " ", b);
        text += cell;
    }
    return text;
}

std::string Com(int index) {
    return "COM" + std::to_string(index + 1);
}

} // namespace

void InstallStopHandlers() {
    struct sigaction action {};
    action.sa_handler = OnStopSignal;
    sigemptyset(&action.sa_mask);
    sigset_t stops;
    sigemptyset(&stops);
    for (const int s : {SIGTERM, SIGINT, SIGHUP}) {
        sigaction(s, &action, nullptr);
        sigaddset(&stops, s);
    }
    sigprocmask(SIG_BLOCK, &stops, &g_waitMask);
    for (const int s : {SIGTERM, SIGINT, SIGHUP})
        sigdelset(&g_waitMask, s);
    std::signal(SIGPIPE, SIG_IGN);
    // A background job that looks at a terminal's input must not be stopped for it.
    std::signal(SIGTTIN, SIG_IGN);
}

Bus::Bus(const Options& options, std::vector<Port>& ports, bool watchStdin)
    : options_(options), ports_(ports), watchStdin_(watchStdin),
      wire_(options.line, static_cast<int>(ports.size())), started_(Now()) {
    nextTick_ = started_ + options_.chunkMs * kMs;
}

void Bus::Log(const std::string& text) const {
    if (!options_.log)
        return;
    const double seconds = static_cast<double>(Now() - started_) / 1e9;
    std::fprintf(stderr, "%.6f %s\n", seconds, text.c_str());
    std::fflush(stderr);
}

void Bus::CheckClients() {
    for (std::size_t i = 0; i < ports_.size(); ++i) {
        if (ports_[i].client || !HasClient(ports_[i]))
            continue;
        ports_[i].client = true;
        Log(Com(static_cast<int>(i)) + " opened");
    }
}

void Bus::NoteCollision(const Received& r) {
    if (collision_.at < 0)
        collision_.at = r.end;
    for (const int p : r.sources)
        if (std::find(collision_.ports.begin(), collision_.ports.end(), p) ==
            collision_.ports.end())
            collision_.ports.push_back(p);
    collision_.bytes.push_back(r.value);
}

void Bus::EndCollision() {
    if (collision_.at < 0)
        return;
    std::sort(collision_.ports.begin(), collision_.ports.end());
    std::string who;
    for (const int p : collision_.ports)
        who += (who.empty() ? "" : "+") + Com(p);
    Log("collision " + who + ": " + std::to_string(collision_.bytes.size()) +
        " characters garbled: " + Hex(collision_.bytes));
    collision_ = Collision{};
}

void Bus::Route(const Received& r) {
    if (r.sources.size() > 1)
        NoteCollision(r);
    else
        EndCollision();
    for (std::size_t i = 0; i < ports_.size(); ++i) {
        const bool sent = std::find(r.sources.begin(), r.sources.end(), static_cast<int>(i)) !=
                          r.sources.end();
        // A transmitter's own receiver is off while it drives the line, unless it echoes.
        if ((sent && !options_.echo) || !ports_[i].client)
            continue;
        ports_[i].arrived.push_back(r.value);
    }
}

void Bus::FlushArrived(Port& port, int index) {
    if (port.arrived.empty())
        return;
    const std::size_t lost = WriteClient(port, port.arrived);
    port.arrived.clear();
    if (lost > 0)
        Log(Com(index) + " overrun: " + std::to_string(lost) + " bytes lost");
}

void Bus::Deliver(Ns now) {
    for (const Received& r : wire_.Take(now))
        Route(r);
    if (wire_.NextEnd() < 0)
        EndCollision();
    for (std::size_t i = 0; i < ports_.size(); ++i)
        if (!Chunked(options_, static_cast<int>(i)))
            FlushArrived(ports_[i], static_cast<int>(i));
}

// The adapter's latency timer: what arrived since the last tick goes to the client at once.
void Bus::Chunks(Ns now) {
    if (options_.chunkMs == 0 || now < nextTick_)
        return;
    const Ns period = options_.chunkMs * kMs;
    while (nextTick_ <= now)
        nextTick_ += period;
    for (std::size_t i = 0; i < ports_.size(); ++i)
        if (Chunked(options_, static_cast<int>(i)))
            FlushArrived(ports_[i], static_cast<int>(i));
}

void Bus::ReadPort(int index, short revents, Ns now) {
    Port& port = ports_[index];
    const std::size_t queued = wire_.Pending(index);
    std::vector<std::uint8_t> bytes;
    bool alive = (revents & (POLLHUP | POLLERR | POLLNVAL)) == 0;
    if ((revents & POLLIN) != 0 && queued < kTxRoom)
        alive = ReadClient(port, kTxRoom - queued, bytes) && alive;
    // A client that hung up: what it wrote still goes out, as a port's close waits for its
    // transmitter, and nothing of it is left for the next client of the port.
    for (std::size_t before = ~std::size_t{0}; !alive && before != bytes.size();) {
        before = bytes.size();
        ReadClient(port, kTxRoom, bytes);
    }
    if (!bytes.empty()) {
        wire_.Send(index, bytes, now);
        Log(Com(index) + " sent " + std::to_string(bytes.size()) + ": " + Hex(bytes));
    }
    if (!alive) {
        port.client = false;
        port.arrived.clear();
        Log(Com(index) + " closed");
    }
}

// The next character's end (not sooner than one step), the next chunk, or the next look
// for clients.
Ns Bus::WakeAt(Ns now) const {
    Ns until = now + 1000 * kMs;
    const Ns next = wire_.NextEnd();
    if (next >= 0)
        until = std::min(until, std::max(next, now + kStepNs));
    const bool waiting = std::any_of(ports_.begin(), ports_.end(),
                                     [](const Port& p) { return !p.arrived.empty(); });
    if (options_.chunkMs > 0 && waiting)
        until = std::min(until, nextTick_);
    for (const Port& port : ports_)
        if (!port.client)
            until = std::min(until, now + kClientCheckNs);
    return until;
}

// Waits for a client's bytes, the wake-up time or a stop, and takes in what came. False
// when the bus is to stop.
bool Bus::Wait(Ns now) {
    const Ns until = WakeAt(now);
    std::vector<pollfd> fds;
    std::vector<int> which;
    for (std::size_t i = 0; i < ports_.size(); ++i) {
        if (!ports_[i].client)
            continue;
        // Only a hang-up is looked for while its transmitter has enough queued.
        const short events = wire_.Pending(static_cast<int>(i)) < kTxRoom ? POLLIN : 0;
        fds.push_back(pollfd{ports_[i].master, events, 0});
        which.push_back(static_cast<int>(i));
    }
    if (watchStdin_)
        fds.push_back(pollfd{STDIN_FILENO, POLLIN, 0});
    const Ns left = std::max<Ns>(until - now, 0);
    const timespec ts{static_cast<time_t>(left / 1000000000), static_cast<long>(left % 1000000000)};
    const int rc = g_stop ? -1 : ppoll(fds.data(), fds.size(), &ts, &g_waitMask);
    if (g_stop)
        return false;
    if (rc <= 0)
        return rc == 0 || errno == EINTR;
    const Ns at = Now();
    for (std::size_t k = 0; k < which.size(); ++k)
        if (fds[k].revents != 0)
            ReadPort(which[k], fds[k].revents, at);
    if (watchStdin_ && fds.back().revents != 0) {
        char sink[256];
        const ssize_t n = read(STDIN_FILENO, sink, sizeof sink);
        if (n == 0)
            return false; // its input closed
        // A terminal it runs in the background of (EIO) is no input to watch.
        if (n < 0 && errno != EINTR && errno != EAGAIN)
            watchStdin_ = false;
    }
    return true;
}

void Bus::Run() {
    for (;;) {
        CheckClients();
        const Ns now = Now();
        Deliver(now);
        Chunks(now);
        if (!Wait(now))
            break;
    }
    EndCollision();
}

} // namespace bus
