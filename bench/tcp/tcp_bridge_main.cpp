// ravelin-tcp-bridge DEVICE: serves DEVICE (a pty) on a free port of 127.0.0.1, as a serial
// device server does, and prints the port name "tcp:127.0.0.1:PORT" as its first line. Ends
// on SIGTERM or SIGINT.
#include "tests/support/tcp_bridge.h"

#include <csignal>
#include <cstdio>
#include <exception>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s DEVICE\n", argv[0]);
        return 64;
    }
    sigset_t stops;
    sigemptyset(&stops);
    sigaddset(&stops, SIGTERM);
    sigaddset(&stops, SIGINT);
    // Blocked before the bridge's thread starts, so the thread inherits it and only sigwait
    // below takes them.
    pthread_sigmask(SIG_BLOCK, &stops, nullptr);
    try {
        ravelin_test::TcpBridge bridge(argv[1]);
        std::printf("tcp:%s\n", bridge.address().c_str());
        std::fflush(stdout);
        int signal = 0;
        sigwait(&stops, &signal);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s: %s\n", argv[0], error.what());
        return 1;
    }
    return 0;
}
