// ravelin-bus: pseudo-terminals joined as one simulated RS-485 line, for several devices
// and a master without hardware.
#include "bus.h"
#include "options.h"
#include "ports.h"

#include <cstdio>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr int kExitUsage = 64; // as the other programs: bad usage, nothing done

std::string ProgramName(const char* argv0) {
    const std::string path = argv0 != nullptr && *argv0 ? argv0 : "ravelin-bus";
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// A pipe, a socket or a terminal can close; /dev/null or a file (a background job of a
// script reads /dev/null) is at its end from the start and must not stop the bus.
bool StdinCanClose() {
    struct stat st {};
    if (fstat(STDIN_FILENO, &st) != 0)
        return false;
    return S_ISFIFO(st.st_mode) || S_ISSOCK(st.st_mode) || isatty(STDIN_FILENO) != 0;
}

} // namespace

int main(int argc, char** argv) {
    const std::string program = ProgramName(argc > 0 ? argv[0] : nullptr);
    bus::Options options;
    std::string error;
    switch (bus::ParseOptions(argc, argv, options, error)) {
    case bus::ParseOutcome::Help:
        std::fputs(bus::HelpText(program).c_str(), stdout);
        return 0;
    case bus::ParseOutcome::Version:
        std::printf("%s %s\n", program.c_str(), RAVELIN_VERSION);
        return 0;
    case bus::ParseOutcome::Error:
        std::fprintf(stderr, "%s: %s (see --help)\n", program.c_str(), error.c_str());
        return kExitUsage;
    case bus::ParseOutcome::Run:
        break;
    }
    bus::InstallStopHandlers();
    std::vector<bus::Port> ports;
    if (!bus::OpenPorts(options.ports, ports, error)) {
        std::fprintf(stderr, "%s: %s\n", program.c_str(), error.c_str());
        return 1;
    }
    for (std::size_t i = 0; i < ports.size(); ++i)
        std::printf("RAVELIN_COM%zu=%s\n", i + 1, ports[i].path.c_str());
    std::printf("ready\n");
    std::fflush(stdout);
    bus::Bus line(options, ports, StdinCanClose());
    line.Run();
    bus::ClosePorts(ports);
    return 0;
}
