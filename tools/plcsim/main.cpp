// plcsim: a simulated Modbus RTU controller of the kind the Ravelin console is made for.
#include "controller.h"
#include "frame.h"
#include "line.h"
#include "options.h"

#include <cstdio>
#include <string>
#include <vector>

namespace {

using plcsim::Line;

// A pty delivers a frame at once; on a real line bytes of one frame are never this far apart.
constexpr int kFrameGapMs = 100;

void Log(const plcsim::Options& options, const char* tag, std::span<const std::uint8_t> bytes,
         const std::string& note) {
    if (!options.log) {
        return;
    }
    std::fprintf(stderr, "%s %s%s%s\n", tag, plcsim::HexText(bytes).c_str(),
                 note.empty() ? "" : " ; ", note.c_str());
    std::fflush(stderr);
}

// Deterministic noise, so a failing run can be repeated byte for byte.
void AddNoise(std::vector<std::uint8_t>& out, int count, std::uint32_t& seed) {
    for (int i = 0; i < count; ++i) {
        seed = seed * 1103515245U + 12345U;
        out.push_back(static_cast<std::uint8_t>(seed >> 16));
    }
}

void Send(const plcsim::Options& options, Line& line, std::vector<std::uint8_t> reply,
          std::uint32_t& seed) {
    if (options.badCrc) {
        reply[reply.size() - 1] ^= 0xFF;
        reply[reply.size() - 2] ^= 0xFF;
    }
    std::vector<std::uint8_t> out;
    AddNoise(out, options.noise, seed);
    out.insert(out.end(), reply.begin(), reply.end());
    if (options.delayMs > 0) {
        plcsim::SleepMs(options.delayMs);
    }
    if (plcsim::g_stop) {
        return;
    }
    line.Write(out);
    Log(options, "tx", out, "");
}

int Serve(const plcsim::Options& options, Line& line, const std::string& name) {
    plcsim::Controller controller(options);
    if (!controller.Ready()) {
        std::fprintf(stderr, "plcsim: cannot set up the libmodbus context\n");
        return 1;
    }
    std::vector<std::uint8_t> frame;
    std::string dropped;
    std::uint32_t seed = 0x5EED;
    for (;;) {
        switch (line.ReadFrame(frame, dropped, kFrameGapMs)) {
        case Line::ReadOutcome::Stopped:
            return 0;
        case Line::ReadOutcome::Gone:
            std::fprintf(stderr, "plcsim: %s went away\n", name.c_str());
            return 1;
        case Line::ReadOutcome::Frame:
            break;
        }
        Log(options, "rx", frame, dropped.empty() ? "" : dropped + ", ignored");
        if (!dropped.empty()) {
            continue;
        }
        std::vector<std::uint8_t> reply = controller.Answer(frame);
        if (!reply.empty() && !options.silent) {
            Send(options, line, std::move(reply), seed);
        }
    }
}

} // namespace

int main(int argc, char** argv) {
    plcsim::Options options;
    std::string error;
    switch (plcsim::ParseOptions(argc, argv, options, error)) {
    case plcsim::ParseOutcome::Help:
        std::fputs(plcsim::HelpText(), stdout);
        return 0;
    case plcsim::ParseOutcome::Error:
        std::fprintf(stderr, "plcsim: %s (see --help)\n", error.c_str());
        return 2;
    case plcsim::ParseOutcome::Run:
        break;
    }
    plcsim::InstallStopHandlers();
    Line line;
    std::string name = options.device;
    const bool opened = name.empty() ? line.OpenPty(name, error) : line.OpenDevice(name, error);
    if (!opened) {
        std::fprintf(stderr, "plcsim: %s\n", error.c_str());
        return 1;
    }
    if (options.device.empty()) {
        std::printf("RAVELIN_COM1=%s\n", name.c_str());
    } else {
        std::printf("plcsim: serving %s\n", name.c_str());
    }
    std::fflush(stdout);
    return Serve(options, line, name);
}
