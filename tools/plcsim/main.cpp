// plcsim: a simulated Modbus RTU controller of the kind the Ravelin console is made for.
#include "controller.h"
#include "frame.h"
#include "line.h"
#include "options.h"
#include "tcp.h"

#include <cstdio>
#include <string>
#include <vector>

namespace {

using plcsim::Line;

constexpr int kExitUsage = 64; // as ravelin and ravelin-cli: bad usage, nothing served

void Log(const plcsim::Options& options, const char* tag, std::span<const std::uint8_t> bytes,
         const std::string& note) {
    if (!options.log)
        return;
    std::fprintf(stderr, "%s %s%s%s\n", tag, plcsim::HexText(bytes).c_str(),
                 note.empty() ? "" : " ; ", note.c_str());
    std::fflush(stderr);
}

void Send(const plcsim::Options& options, Line& line, std::vector<std::uint8_t> reply) {
    for (const plcsim::Fault& fault : options.faults)
        fault(reply);
    if (reply.empty())
        return;
    if (options.delayMs > 0)
        plcsim::SleepMs(options.delayMs);
    if (plcsim::g_stop)
        return;
    line.Write(reply);
    Log(options, "tx", reply, "");
}

// Why this device does not hear a frame at all: a line at another speed, or parity where
// the port keeps one, turns every byte into garbage on a real line.
std::string LineMismatch(const plcsim::Options& options, const plcsim::LineSpeed& own,
                         const Line& line) {
    if (!options.lineGiven)
        return "";
    const plcsim::LineSpeed now = line.Current();
    const bool parityDiffers = line.KeepsParity() && now.parity != own.parity;
    if (now.baud == own.baud && !parityDiffers)
        return "";
    return "line at " + std::to_string(now.baud) + "," + now.parity + ", device at " +
           std::to_string(own.baud) + "," + own.parity;
}

// A new code of the table in 0x4D01 moves the device to its speed once the reply is out,
// as a controller restarts its port after the write.
void FollowBaudCode(const plcsim::Options& options, int before, int after, Line& line,
                    plcsim::LineSpeed& own, const std::string& program) {
    const int baud = plcsim::BaudOfCode(after);
    if (after == before || baud == 0 || baud == own.baud)
        return;
    own.baud = baud;
    std::string error;
    if (!options.device.empty() && !line.Configure(own, error))
        std::fprintf(stderr, "%s: %s\n", program.c_str(), error.c_str());
}

int Serve(const plcsim::Options& options, Line& line, const std::string& program,
          const std::string& name) {
    plcsim::Controller controller(options);
    if (!controller.Ready()) {
        std::fprintf(stderr, "%s: cannot set up the libmodbus context\n", program.c_str());
        return 1;
    }
    plcsim::LineSpeed own = options.line;
    std::vector<std::uint8_t> frame;
    for (;;) {
        switch (line.ReadFrame(frame, plcsim::FrameGapUs(own.baud))) {
        case Line::ReadOutcome::Stopped:
            return 0;
        case Line::ReadOutcome::Gone:
            std::fprintf(stderr, "%s: %s went away\n", program.c_str(), name.c_str());
            return 1;
        case Line::ReadOutcome::Frame:
            break;
        }
        if (options.echo) { // the line's own doing: whatever was sent, heard or not
            line.Write(frame);
            Log(options, "echo", frame, "");
        }
        std::string dropped = LineMismatch(options, own, line);
        if (dropped.empty())
            dropped = plcsim::FrameProblem(frame);
        Log(options, "rx", frame, dropped.empty() ? "" : dropped + ", ignored");
        if (!dropped.empty())
            continue;
        const int code = controller.BaudCode();
        std::vector<std::uint8_t> reply = controller.Answer(frame);
        if (!reply.empty())
            Send(options, line, std::move(reply));
        FollowBaudCode(options, code, controller.BaudCode(), line, own, program);
    }
}

// The name it was started by, for the usage line and messages ("ravelin-plcsim" installed).
std::string ProgramName(const char* argv0) {
    const std::string path = argv0 != nullptr && *argv0 ? argv0 : "plcsim";
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

} // namespace

int main(int argc, char** argv) {
    const std::string program = ProgramName(argc > 0 ? argv[0] : nullptr);
    plcsim::Options options;
    std::string error;
    switch (plcsim::ParseOptions(argc, argv, options, error)) {
    case plcsim::ParseOutcome::Help:
        std::fputs(plcsim::HelpText(program).c_str(), stdout);
        return 0;
    case plcsim::ParseOutcome::Version:
        std::printf("%s %s\n", program.c_str(), RAVELIN_VERSION);
        return 0;
    case plcsim::ParseOutcome::Error:
        std::fprintf(stderr, "%s: %s (see --help)\n", program.c_str(), error.c_str());
        return kExitUsage;
    case plcsim::ParseOutcome::Run:
        break;
    }
    plcsim::InstallStopHandlers();
    if (options.tcpPort >= 0)
        return plcsim::ServeTcp(options, program);
    Line line;
    std::string name = options.device;
    bool opened = name.empty() ? line.OpenPty(name, error) : line.OpenDevice(name, error);
    if (opened && options.lineGiven && !options.device.empty())
        opened = line.Configure(options.line, error);
    if (!opened) {
        std::fprintf(stderr, "%s: %s\n", program.c_str(), error.c_str());
        return 1;
    }
    if (options.device.empty())
        std::printf("RAVELIN_COM1=%s\n", name.c_str());
    else
        std::printf("%s: serving %s\n", program.c_str(), name.c_str());
    std::fflush(stdout);
    return Serve(options, line, program, name);
}
