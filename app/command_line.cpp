/*
 * Turns an argument list into a CommandLine in one pass, without stopping at a fault: refusals
 * gather in the error text and a stranger in the unknown field, and the caller acts on them. The
 * RS-485 and echo functions then work on that result and bring in the environment, so they belong
 * after the caller's check for errors. Text quoted back to the user goes through EchoArgument.
 */
#include "app/command_line.h"
#include "exchange/echo.h"

#include <string_view>

namespace {

// Decimal digits only, within the range; else the refusal, as ravelin-cli words its own.
void TakeWait(CommandLine& line, const std::string& given) {
    // -1 marks a refused value and sticks, since the loop goes on only from ms >= 0: "250" runs 0,
    // 2, 25, 250, while "2x0" runs 2, -1, -1. Five digits at most keep the sum below 100000, so it
    // cannot overflow.
    long ms = given.empty() || given.size() > 5 ? -1 : 0;
    for (const char c : given)
        ms = ms >= 0 && c >= '0' && c <= '9' ? ms * 10 + (c - '0') : -1;
    if (ms >= kMinWaitMs && ms <= kMaxWaitMs) {
        line.waitMs = static_cast<int>(ms);
    } else if (line.error.empty()) {
        line.error = "--wait: \"" + EchoArgument(given) + "\" is not a wait in milliseconds (1.." +
                     std::to_string(kMaxWaitMs) + ")";
    }
}

} // namespace

CommandLine ParseCommandLine(const std::vector<std::string>& args) {
    constexpr std::string_view kJournalIs = "--journal=";
    CommandLine line;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg == "-h" || arg == "--help") {
            line.help = true;
        } else if (arg == "--version") {
            line.version = true;
        } else if (arg == "--echo") {
            line.echo = true;
        } else if (arg == "--rs485" || arg.starts_with("--rs485=")) {
            // "--rs485=" has 8 characters, so the bare option and the one with nothing after "="
            // both give an empty value; the comparisons with arg tell them apart.
            const std::string value = arg.size() > 8 ? arg.substr(8) : std::string();
            // The bare option takes the default; "--rs485=" with nothing after it is no choice.
            line.rs485 = arg == "--rs485=" ? std::nullopt : ParseRs485Mode(value);
            if (!line.rs485 && line.error.empty())
                line.error = arg == "--rs485="
                                 ? "--rs485= with nothing after \"=\": give --rs485 alone or "
                                   "--rs485=MODE"
                                 : Rs485Refusal("--rs485", value);
        } else if (arg.starts_with("--wait=")) {
            TakeWait(line, arg.substr(7));
        } else if (arg == "--wait") {
            // The next argument is taken whatever it looks like: "--wait --echo" refuses "--echo"
            // as a time and does not switch echo on.
            if (i + 1 < args.size())
                TakeWait(line, args[++i]);
            else if (line.error.empty())
                line.error = "--wait needs a time in milliseconds (1.." +
                             std::to_string(kMaxWaitMs) + ")";
        } else if (arg == "--no-journal") {
            line.noJournal = true;
        } else if (arg.starts_with(kJournalIs)) {
            line.journalFile = arg.substr(kJournalIs.size());
        } else if (arg == "--journal") {
            if (i + 1 < args.size())
                line.journalFile = args[++i];
            else
                line.error = "--journal needs a file name";
        } else if (arg == "--profile" || arg.starts_with("--profile=")) {
            // "--profile=" has 10 characters. Only the bare form looks at the next argument, so
            // "--profile= x" does not take x as the name.
            if (arg.size() > 10)
                line.profile = arg.substr(10);
            else if (arg == "--profile" && i + 1 < args.size())
                line.profile = args[++i];
            if ((!line.profile || line.profile->empty()) && line.error.empty())
                line.error = "--profile needs a profile name";
        } else if (line.unknown.empty()) {
            // Kept apart from the errors because the Qt shell parses once before the toolkit has
            // removed its own options, and those land here too.
            line.unknown = arg;
        }
        // Catches both "--journal=" and --journal followed by an empty argument.
        if (line.journalFile && line.journalFile->empty() && line.error.empty())
            line.error = "--journal needs a file name";
    }
    return line;
}

std::variant<Rs485Mode, std::string> Rs485Asked(const CommandLine& line) {
    // A profile's mode has been merged into the line by now, so it too comes before the
    // environment.
    if (line.rs485)
        return *line.rs485;
    return Rs485FromEnvironment();
}

std::string EchoRefusal(const CommandLine& line) {
    // With echo already on, the environment is not consulted, so a bad RAVELIN_ECHO refuses
    // nothing.
    if (line.echo || exchange::EchoAskedByEnvironment())
        return "";
    return "RAVELIN_ECHO is not 1 (the line echoes) or 0 (it does not)";
}

std::string EchoArgument(std::string_view given) {
    constexpr std::size_t kCharacters = 64; // at most this many are repeated
    std::string shown;
    std::size_t characters = 0;
    for (const char c : given) {
        const auto byte = static_cast<unsigned char>(c);
        // UTF-8 continuation bytes (10xxxxxx) are not counted, so the cut falls between
        // characters: "é" is two bytes but counts once.
        const bool continuation = (byte & 0xC0U) == 0x80U;
        // The 65th character triggers the cut; a text of exactly 64 comes back without dots.
        if (!continuation && characters++ == kCharacters)
            return shown + "...";
        if (byte < 0x20 || byte == 0x7F) {
            // One message, one line: a newline in an argument is shown, not obeyed.
            constexpr char kDigits[] = "0123456789ABCDEF";
            shown += c == '\n' ? std::string("\\n")
                     : c == '\t' ? std::string("\\t")
                                 : std::string{'\\', 'x', kDigits[byte >> 4], kDigits[byte & 0xF]};
        } else {
            shown += c;
        }
    }
    return shown;
}
