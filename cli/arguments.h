// The command line of ravelin-cli, parsed strictly: a bad word is a usage error naming the
// argument and its range, never a silent default. No Qt, so it is tested on its own.
#pragma once

#include "cli/function_options.h"
#include "cli/line_options.h"
#include "link/serial/rs485.h"
#include "platform/platform.h"

#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace cli {

struct Invocation {
    std::string port = "COM1";
    std::string settings = "9600,N,8,1";
    bool settingsGiven = false; // -s: over TCP, where none apply, this is said
    int slave = 1;
    int waitMs = 2000;
    std::optional<int> gapMs;        // --gap: silence beyond 3.5 characters before a request
    std::optional<int> turnaroundMs; // --turnaround: after a broadcast; none given: 100 ms
    bool json = false;
    bool quiet = false;
    bool verbose = false;
    bool yes = false;
    bool noJournal = false;
    bool echo = false; // --echo: the line returns what is sent (RAVELIN_ECHO=1 as well)
    std::optional<Rs485Mode> rs485; // --rs485[=MODE]; none given: RAVELIN_RS485 says
    std::optional<std::string> journalFile;
    std::optional<std::string> mapFile; // --map: read and write name its points
    std::optional<std::string> profile; // --profile NAME: the saved setup the options start from
    // Each option of the command line as given (its long name, its value; "" for a flag), so
    // that `profile save` keeps what was given and nothing else.
    std::vector<std::pair<std::string, std::string>> given;
    std::string command;
    std::vector<std::string> arguments;
    LineOptions line;
    std::optional<int> station;  // commission --station N
    std::optional<int> baudCode; // commission --baud-code C
    // monitor: a capture file, every frame in hex, how long to listen
    std::optional<std::string> pcapFile;
    bool raw = false;
    std::optional<int> forSeconds;
    FunctionOptions functions;   // identify --level, diagnose --data, raw --as-is
};

// What the caller does instead of running a command.
enum class Info { Help, Version };

// One line, e.g. "--slave: \"300\" is not a station address (decimal 0..247)".
struct UsageError {
    std::string message;
    bool json = false; // the words asked for --json: the refusal is a JSON line too
};

using ParseResult = std::variant<Invocation, Info, UsageError>;

ParseResult ParseArguments(const std::vector<std::string>& args);
// The same over `start` (a profile's options): what the words give replaces what it holds.
ParseResult ParseArguments(const std::vector<std::string>& args, Invocation start);
// Applies the option `longName` ("slave", "echo") with `value` as the command line would; the
// usage message when it is refused, which begins with the option ("--slave: ...").
std::string ApplyOption(Invocation& inv, const std::string& longName, const std::string& value);

// The --help text of the program called `program`, for the system this build is for or for
// `system`.
std::string HelpText(const std::string& program);
std::string HelpText(const std::string& program, platform::System system);

// Strict numbers: decimal digits only, within [lo, hi].
std::optional<long> ParseDecimal(const std::string& text, long lo, long hi);
// Hexadecimal digits with or without 0x / 0X, within [0, hi].
std::optional<long> ParseHexWord(const std::string& text, long hi = 0xFFFF);

} // namespace cli
