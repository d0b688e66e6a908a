#include "app/command_line.h"
#include "exchange/echo.h"

#include <string_view>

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
            const std::string value = arg.size() > 8 ? arg.substr(8) : std::string();
            // The bare option takes the default; "--rs485=" with nothing after it is no choice.
            line.rs485 = arg == "--rs485=" ? std::nullopt : ParseRs485Mode(value);
            if (!line.rs485 && line.error.empty())
                line.error = arg == "--rs485="
                                 ? "--rs485= with nothing after \"=\": give --rs485 alone or "
                                   "--rs485=MODE"
                                 : Rs485Refusal("--rs485", value);
        } else if (arg == "--no-journal") {
            line.noJournal = true;
        } else if (arg.starts_with(kJournalIs)) {
            line.journalFile = arg.substr(kJournalIs.size());
        } else if (arg == "--journal") {
            if (i + 1 < args.size())
                line.journalFile = args[++i];
            else
                line.error = "--journal needs a file name";
        } else if (line.unknown.empty()) {
            line.unknown = arg;
        }
        if (line.journalFile && line.journalFile->empty() && line.error.empty())
            line.error = "--journal needs a file name";
    }
    return line;
}

std::variant<Rs485Mode, std::string> Rs485Asked(const CommandLine& line) {
    if (line.rs485)
        return *line.rs485;
    return Rs485FromEnvironment();
}

std::string EchoRefusal(const CommandLine& line) {
    if (line.echo || exchange::EchoAskedByEnvironment())
        return "";
    return "RAVELIN_ECHO is not 1 (the line echoes) or 0 (it does not)";
}
