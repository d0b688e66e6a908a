// The far end of COM1 for the wine test: a libmodbus slave (station 1, register a = 0x3000 + a)
// on a fresh pseudo-terminal, with five bytes already waiting there. Prints "PEER=/dev/pts/N"
// once it serves and serves until a signal: then prints the line settings the Windows side
// left on the pty ("speed=19200 cstopb=1"). SIGUSR2: it stops reading ("stopped"); SIGUSR1:
// it reports the settings and hangs the line up; SIGTERM: it reports them and ends.
#include "tests/support/pty_pair.h"

#include <atomic>
#include <csignal>
#include <cstdio>
#include <modbus.h>
#include <termios.h>
#include <thread>
#include <unistd.h>

namespace {

std::atomic<bool> g_stop{false};

// libmodbus reads and writes the pty master; the device name it is given is never opened.
void Serve(int masterFd) {
    modbus_t* ctx = modbus_new_rtu("wine-peer", 9600, 'N', 8, 1);
    modbus_mapping_t* map = modbus_mapping_new(0, 0, 100, 0);
    for (int a = 0; a < 100; ++a)
        map->tab_registers[a] = static_cast<std::uint16_t>(0x3000 + a);
    modbus_set_socket(ctx, masterFd);
    modbus_set_slave(ctx, 1); // requests to other stations go unanswered
    modbus_set_indication_timeout(ctx, 0, 50000);
    std::uint8_t request[MODBUS_RTU_MAX_ADU_LENGTH];
    while (!g_stop) {
        const int length = modbus_receive(ctx, request);
        if (length > 0)
            modbus_reply(ctx, request, length, map);
    }
    modbus_mapping_free(map);
    modbus_free(ctx);
}

unsigned Baud(speed_t speed) {
    switch (speed) {
    case B9600:
        return 9600;
    case B19200:
        return 19200;
    case B38400:
        return 38400;
    default:
        return 0;
    }
}

// What the Windows side left on the pty: settings are the pty's own, whoever set them.
bool PrintSettings(int slaveFd) {
    termios line{};
    if (::tcgetattr(slaveFd, &line) != 0) {
        std::printf("settings: unreadable\n");
        return false;
    }
    std::printf("speed=%u cstopb=%d\n", Baud(cfgetospeed(&line)), (line.c_cflag & CSTOPB) ? 1 : 0);
    std::fflush(stdout);
    return true;
}

} // namespace

int main() {
    // Blocked before the slave's thread starts, so that only sigwait takes them.
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGTERM);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGUSR1);
    sigaddset(&signals, SIGUSR2);
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);
    ravelin_test::PtyPair pty;
    // Sent before COM1 is opened: the open must discard it.
    pty.writeMaster({0xAA, 0x55, 0xAA, 0x55, 0xAA});
    std::thread server(Serve, pty.masterFd());
    std::printf("PEER=%s\n", pty.slavePath().c_str());
    std::fflush(stdout);
    bool serving = true;
    bool reported = false;
    bool read = true;
    for (;;) {
        int signal = 0;
        sigwait(&signals, &signal);
        if (serving) {
            g_stop = true;
            server.join();
            serving = false;
        }
        if (signal == SIGUSR2) { // nobody reads the line any more
            std::printf("stopped\n");
            std::fflush(stdout);
            continue;
        }
        if (!reported)
            read = PrintSettings(pty.slaveFd());
        reported = true;
        if (signal != SIGUSR1)
            return read ? 0 : 1;
        pty.closeMaster(); // the line hangs up, as when an adapter is pulled
    }
}
