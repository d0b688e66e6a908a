/*
 * Turns the words of the command line into Options, and a refusal into a sentence for the user.
 * ParseOptions walks the words from left to right and hands an option that needs a value to
 * ParseValued, which checks and stores it. Checks that involve two options wait until the walk has
 * ended, so their order on the command line does not matter. Chunked later applies the stored
 * result to one port.
 */
#include "options.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <variant>

namespace bus {

namespace {

// Also bounds the numbers in --chunk-ports, as the real port count may not be known yet when that
// list is read.
constexpr int kMaxPorts = 32;
constexpr int kMaxChunkMs = 1000;

// The whole text must be a number in low..high: from_chars skips no blanks and takes no plus sign,
// and "12x" fails because `at` stops before `end`. `value` may be overwritten even when this
// returns false ("40" for --ports leaves 40 behind), so a caller must not use it then.
bool ParseInt(const char* text, int low, int high, int& value) {
    const char* end = text + std::strlen(text);
    const auto [at, ec] = std::from_chars(text, end, value);
    return ec == std::errc() && at == end && at != text && value >= low && value <= high;
}

// The argument of option argv[i], or null (with `error` set) when it is the last word.
const char* ArgumentOf(int argc, char** argv, int& i, std::string& error) {
    if (i + 1 >= argc) {
        error = std::string(argv[i]) + " needs an argument";
        return nullptr;
    }
    // Moving the caller's index keeps its loop from reading the value as an option. The word is
    // taken whatever it looks like, so "--ports --echo" fails on the value "--echo".
    return argv[++i];
}

// "1,3": COM numbers, checked against --ports once every option is read.
bool ParsePortList(const char* text, std::vector<int>& ports) {
    ports.clear();
    std::string rest = text;
    // "1,3" gives "1" and leaves "3", which has no comma and ends the loop. An empty item, as in
    // "1,", reaches ParseInt as empty text and is refused.
    for (;;) {
        const auto comma = rest.find(',');
        int port = 0;
        if (!ParseInt(rest.substr(0, comma).c_str(), 1, kMaxPorts, port))
            return false;
        ports.push_back(port);
        if (comma == std::string::npos)
            return true;
        rest = rest.substr(comma + 1);
    }
}

bool ParseValued(const std::string& name, const char* value, Options& options,
                 std::string& error) {
    if (name == "--chunk-ports") {
        if (ParsePortList(value, options.chunkPorts))
            return true;
        error = "--chunk-ports takes port numbers such as 1,3, not \"" + std::string(value) + "\"";
        return false;
    }
    if (name == "--ports") {
        if (ParseInt(value, 2, kMaxPorts, options.ports))
            return true;
        error = "--ports takes 2.." + std::to_string(kMaxPorts) + ", not \"" + value + "\"";
        return false;
    }
    if (name == "--chunk-ms") {
        if (ParseInt(value, 1, kMaxChunkMs, options.chunkMs))
            return true;
        error = "--chunk-ms takes 1.." + std::to_string(kMaxChunkMs) + ", not \"" + value + "\"";
        return false;
    }
    // Only --line gets here, as ParseOptions passes on just four names. Another option with a
    // value needs its own branch above, or its value would be read as line settings.
    const LineSettingsResult line = ParseLineSettings(value);
    if (const auto* message = std::get_if<std::string>(&line)) {
        error = "--line: " + *message;
        return false;
    }
    options.line = std::get<LineSettings>(line);
    return true;
}

} // namespace

ParseOutcome ParseOptions(int argc, char** argv, Options& options, std::string& error) {
    for (int i = 1; i < argc; ++i) {
        const std::string word = argv[i];
        if (word == "--help" || word == "-h")
            return ParseOutcome::Help;
        if (word == "--version")
            return ParseOutcome::Version;
        if (word == "--echo") {
            options.echo = true;
        } else if (word == "--log") {
            options.log = true;
        } else if (word == "--ports" || word == "--line" || word == "--chunk-ms" ||
                   word == "--chunk-ports") {
            const char* value = ArgumentOf(argc, argv, i, error);
            if (value == nullptr || !ParseValued(word, value, options, error))
                return ParseOutcome::Error;
        } else {
            error = "unknown option \"" + word + "\"";
            return ParseOutcome::Error;
        }
    }
    // --ports may come after the list: "--chunk-ports 4 --ports 4" passes, while 4 with the
    // default 3 ports is refused.
    for (const int port : options.chunkPorts) {
        if (port > options.ports) {
            error = "--chunk-ports: there is no COM" + std::to_string(port) + " of " +
                    std::to_string(options.ports) + " ports";
            return ParseOutcome::Error;
        }
    }
    // A 0 here means --chunk-ms was not given, since the lowest value it accepts is 1.
    if (!options.chunkPorts.empty() && options.chunkMs == 0) {
        error = "--chunk-ports needs --chunk-ms";
        return ParseOutcome::Error;
    }
    return ParseOutcome::Run;
}

bool Chunked(const Options& options, int index) {
    if (options.chunkMs == 0)
        return false;
    if (options.chunkPorts.empty())
        return true;
    // The list counts from 1, so index 2 looks for COM3.
    return std::find(options.chunkPorts.begin(), options.chunkPorts.end(), index + 1) !=
           options.chunkPorts.end();
}

// The ranges and defaults are plain text here: a change to kMaxPorts, kMaxChunkMs or the defaults
// in Options must be repeated by hand.
std::string HelpText(const std::string& program) {
    return "Usage: " + program +
           " [--ports N] [--line SETTINGS] [--echo]\n"
           "       [--chunk-ms MS [--chunk-ports LIST]] [--log]\n"
           "A simulated RS-485 line: N pseudo-terminals on which every byte written on one\n"
           "reaches all the others at the line's speed. Prints RAVELIN_COM1=/dev/pts/a ..\n"
           "RAVELIN_COMn=..., then \"ready\"; runs until SIGTERM, SIGINT or the end of its\n"
           "standard input (a pipe or a terminal).\n"
           "\n"
           "  --ports N          pseudo-terminals on the line, 2..32 (default 3)\n"
           "  --line SETTINGS    baud,parity,data,stop (default 9600,N,8,1): the pacing\n"
           "  --echo             each writer hears its own bytes too (no echo suppression)\n"
           "  --chunk-ms MS      deliver in pieces every MS ms, 1..1000, as a USB adapter's\n"
           "                     latency timer does\n"
           "  --chunk-ports LIST only these ports (COM numbers, e.g. 1,3) get chunks: the\n"
           "                     master's adapter, not the devices' UARTs (default: all)\n"
           "  --log              each write, collision and port open or close on stderr,\n"
           "                     with the seconds since the start\n"
           "  --help             this text\n"
           "  --version          the version\n"
           "\n"
           "Two writers at once collide: the receivers get the overlapping characters as\n"
           "the line carried them (a low bit of either wins), garbled.\n"
           "Exit status: 0 when stopped, 1 when the ports cannot be made, 64 for bad usage.\n";
}

} // namespace bus
