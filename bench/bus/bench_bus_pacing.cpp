// ravelin-bus's pacing: the time K bytes written on COM1 take to reach COM2, against their
// line time (K characters of start, data, parity and stop bits). A benchmark, never a test.
// Usage: bench_bus_pacing RAVELIN_BUS [RUNS]
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>
#include <vector>

// Measures how closely a bus process paces bytes between its two ports. For each line setting,
// main starts a fresh bus, runs Measure several times on its two ports, stops the bus and prints
// one table row. Measure opens both ports raw, and Transfer writes and reads in one poll loop,
// timestamping each read. The bus must have reported ready before its ports are opened, because
// StartBus learns their paths from the bus's output.
extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

// The settings text goes to the bus as it stands, while bits and baud feed the calculation, so all
// three must describe the same line: 9600,E,8,1 is 1 + 8 + 1 + 1 = 11 bits.
struct Case {
    const char* settings;
    int bits; // per character
    int baud;
    std::size_t bytes;
};

struct Bus {
    int pid = -1;
    int in = -1; // its standard input: closing it ends the bus
    std::vector<std::string> ports;
};

Bus StartBus(const char* path, const char* settings) {
    Bus bus;
    int in[2];
    int out[2];
    if (pipe2(in, O_CLOEXEC) != 0 || pipe2(out, O_CLOEXEC) != 0)
        return bus;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in[0], STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    char* argv[] = {const_cast<char*>(path), const_cast<char*>("--ports"),
                    const_cast<char*>("2"), const_cast<char*>("--line"),
                    const_cast<char*>(settings), nullptr};
    if (posix_spawn(&bus.pid, path, &actions, nullptr, argv, environ) != 0)
        bus.pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    // The parent drops its copies of the child's ends. If it kept out[1], the read loop below
    // would never see end of file when the bus exits before it is ready.
    close(in[0]);
    close(out[1]);
    bus.in = in[1];
    std::string text;
    char chunk[512];
    ssize_t n;
    // One read may return part of a line, so the text is gathered and searched as a whole. End of
    // file or a read error also ends the wait.
    while (text.find("ready\n") == std::string::npos && (n = read(out[0], chunk, sizeof chunk)) > 0)
        text.append(chunk, static_cast<std::size_t>(n));
    close(out[0]);
    for (std::size_t at = 0, end; (end = text.find('\n', at)) != std::string::npos; at = end + 1) {
        const std::string line = text.substr(at, end - at);
        const auto eq = line.find('=');
        // RAVELIN_COM1=/dev/pts/5 adds /dev/pts/5. Ports are kept in the order printed, and
        // Measure writes to the first and reads from the second.
        if (line.rfind("RAVELIN_COM", 0) == 0 && eq != std::string::npos)
            bus.ports.push_back(line.substr(eq + 1));
    }
    return bus;
}

void StopBus(Bus& bus) {
    if (bus.pid < 0)
        return;
    kill(bus.pid, SIGTERM);
    int status = 0;
    while (waitpid(bus.pid, &status, 0) < 0 && errno == EINTR) {
    }
    close(bus.in);
    bus.pid = -1;
}

int OpenRaw(const std::string& path) {
    const int fd = open(path.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    termios tio{};
    if (fd >= 0 && tcgetattr(fd, &tio) == 0) {
        // In the terminal's default line mode the reader would get nothing until a newline, and
        // the 0x55 data has none.
        cfmakeraw(&tio);
        tcsetattr(fd, TCSANOW, &tio);
    }
    return fd;
}

// Transfer counts early; Measure fills in the rest.
struct Run {
    double error = 0;    // (last byte in - write) / line time - 1
    double rate = 0;     // (last - first) / line time of bytes 2..K - 1
    std::size_t early = 0; // bytes read before their own end on the wire could have passed
    bool complete = false;
};

struct Arrival {
    Clock::time_point first{};
    Clock::time_point last{};
    std::size_t got = 0;
};

// Writes the bytes from t0 on and reads them all; counts reads before their line time.
Arrival Transfer(const Case& c, int writer, int reader, Clock::time_point t0, Run& run) {
    // At 9600,N,8,1 this is 1e9 * 10 / 9600, about 1.04 ms per character.
    const double charNs = 1e9 * c.bits / c.baud;
    const std::vector<unsigned char> data(c.bytes, 0x55);
    std::size_t written = 0;
    std::size_t got = 0;
    Clock::time_point first{};
    Clock::time_point last{};
    unsigned char sink[4096];
    while (got < c.bytes) {
        // Once all is written the writer asks for no events; otherwise poll would keep returning
        // at once for POLLOUT and the loop would spin.
        pollfd p[2] = {{writer, static_cast<short>(written < c.bytes ? POLLOUT : 0), 0},
                       {reader, POLLIN, 0}};
        // Two seconds without an event ends the transfer, leaving got short of the full count.
        if (poll(p, 2, 2000) <= 0)
            break;
        if ((p[0].revents & POLLOUT) != 0) {
            const ssize_t n = write(writer, data.data() + written, c.bytes - written);
            // A short write resumes from the new offset; a failed one adds nothing.
            written += n > 0 ? static_cast<std::size_t>(n) : 0;
        }
        if ((p[1].revents & POLLIN) == 0)
            continue;
        const ssize_t n = read(reader, sink, sizeof sink);
        const Clock::time_point now = Clock::now();
        if (n <= 0)
            break;
        if (got == 0)
            first = now;
        got += static_cast<std::size_t>(n);
        last = now;
        const double since = std::chrono::duration<double, std::nano>(now - t0).count();
        // At 9600,N,8,1 a read that brings the total to 100 bytes is early if it comes before
        // 104.2 ms. It adds one however many bytes it returned.
        if (since < static_cast<double>(got) * charNs)
            ++run.early;
    }
    return Arrival{first, last, got};
}

Run Measure(const Case& c, const Bus& bus) {
    Run run;
    const int writer = OpenRaw(bus.ports[0]);
    const int reader = OpenRaw(bus.ports[1]);
    poll(nullptr, 0, 100); // the bus notices new clients within 10 ms
    const Clock::time_point t0 = Clock::now();
    const Arrival a = Transfer(c, writer, reader, t0, run);
    close(writer);
    close(reader);
    const std::size_t got = a.got;
    const Clock::time_point first = a.first;
    const Clock::time_point last = a.last;
    const double charNs = 1e9 * c.bits / c.baud;
    const double line = static_cast<double>(c.bytes) * charNs;
    run.complete = got == c.bytes;
    // 1000 bytes at 9600,N,8,1 take 1041.7 ms, so a last read at 1052.1 ms gives 0.01, printed as
    // +1.00 %.
    run.error = std::chrono::duration<double, std::nano>(last - t0).count() / line - 1;
    // Counting from the first read leaves out the delay before any data arrives, which the error
    // above includes. The division needs a case of at least two bytes.
    run.rate = std::chrono::duration<double, std::nano>(last - first).count() /
                   (static_cast<double>(c.bytes - 1) * charNs) - 1;
    return run;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s RAVELIN_BUS [RUNS]\n", argv[0]);
        return 64;
    }
    // Text that is not a number becomes 0 and is raised to 1, so the medians below always have a
    // value to pick.
    const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 5;
    const Case cases[] = {
        {"9600,N,8,1", 10, 9600, 1000},
        {"9600,E,8,1", 11, 9600, 1000},
        {"115200,N,8,1", 10, 115200, 10000},
    };
    std::printf("| line | bytes | line time | pacing error, median (max) | rate error, median | "
                "early reads |\n|---|---|---|---|---|---|\n");
    for (const Case& c : cases) {
        Bus bus = StartBus(argv[1], c.settings);
        // Measure indexes both ports unchecked, so anything but two stops here.
        if (bus.ports.size() != 2) {
            std::fprintf(stderr, "ravelin-bus did not start\n");
            StopBus(bus);
            return 1;
        }
        std::vector<double> errors;
        std::vector<double> rates;
        std::size_t early = 0;
        for (int i = 0; i < runs; ++i) {
            const Run r = Measure(c, bus);
            if (!r.complete)
                std::fprintf(stderr, "%s: run %d lost bytes\n", c.settings, i);
            errors.push_back(r.error);
            rates.push_back(r.rate);
            early += r.early;
        }
        StopBus(bus);
        std::sort(errors.begin(), errors.end());
        std::sort(rates.begin(), rates.end());
        const double lineMs = 1e3 * static_cast<double>(c.bytes) * c.bits / c.baud;
        // With the values sorted, size / 2 picks the middle one: index 2 of 5 runs, or the upper
        // middle for an even count.
        std::printf("| %s | %zu | %.1f ms | %+.2f %% (%+.2f %%) | %+.2f %% | %zu |\n", c.settings,
                    c.bytes, lineMs, 100 * errors[errors.size() / 2], 100 * errors.back(),
                    100 * rates[rates.size() / 2], early);
    }
    return 0;
}
