// The console's command line: where the journal goes, help and version. Everything else
// is left to the window system's toolkit, which takes its own options (-platform, -style, ...)
// first.
#pragma once

#include "link/serial/rs485.h"
#include "platform/platform.h"

#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

struct CommandLine {
    bool help = false;
    bool version = false;
    bool noJournal = false;
    bool echo = false; // --echo: the line returns what is sent
    std::optional<Rs485Mode> rs485; // --rs485[=MODE]; none given: RAVELIN_RS485 says
    std::optional<std::string> journalFile;
    std::optional<std::string> profile; // --profile NAME: the saved setup the form starts from
    std::optional<int> waitMs; // --wait MS: the console's fixed reply wait
    std::string unknown; // the first argument that is not ours
    std::string error;   // "--journal needs a file name"
};

// The range --wait takes, in milliseconds.
inline constexpr int kMinWaitMs = 1;
inline constexpr int kMaxWaitMs = 60000;

// `args` (UTF-8) without the program's name.
CommandLine ParseCommandLine(const std::vector<std::string>& args);
// --rs485 as given, else RAVELIN_RS485: the mode, or the message that refuses the value.
std::variant<Rs485Mode, std::string> Rs485Asked(const CommandLine& line);
// Why RAVELIN_ECHO cannot be taken (any value but unset, empty, 0 or 1) when --echo is not
// given; empty when it can.
std::string EchoRefusal(const CommandLine& line);
// An argument as a message repeats it: control characters escaped ("\n", "\x1B"), cut
// after 64 characters with "...".
std::string EchoArgument(std::string_view given);
// --help, for the system this build is for or for `system` (app/usage_text.cpp).
std::string UsageText();
std::string UsageText(platform::System system);
