/*
 * Turns the argument list into a CommandLine in one pass, chooses the RS-485 mode between option
 * and environment, and holds the help text. Parsing never stops early: trouble is left in the
 * result's error and unknown fields, which the caller must check before using the rest.
 */
#include "app/command_line.h"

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
            // The prefix "--rs485=" is 8 characters, so "--rs485=rts-on-send" gives "rts-on-send".
            // The bare 7-character option gives an empty value; substr(8) would throw on it.
            const std::string value = arg.size() > 8 ? arg.substr(8) : std::string();
            line.rs485 = ParseRs485Mode(value);
            if (!line.rs485 && line.error.empty())
                line.error = Rs485Refusal("--rs485", value);
        } else if (arg == "--no-journal") {
            line.noJournal = true;
        } else if (arg.starts_with(kJournalIs)) {
            line.journalFile = arg.substr(kJournalIs.size());
        } else if (arg == "--journal") {
            // The next argument is taken whatever it looks like: "--journal --echo" journals to a
            // file named "--echo" and leaves echo off.
            if (i + 1 < args.size())
                line.journalFile = args[++i];
            else
                line.error = "--journal needs a file name";
        } else if (line.unknown.empty()) {
            line.unknown = arg;
        }
        // Catches both "--journal=" and "--journal" followed by an empty argument; an error
        // already recorded is kept.
        if (line.journalFile && line.journalFile->empty() && line.error.empty())
            line.error = "--journal needs a file name";
    }
    return line;
}

std::variant<Rs485Mode, std::string> Rs485Asked(const CommandLine& line) {
    // A refused --rs485 value also leaves this empty and would fall through to the environment, so
    // line.error must be checked first.
    if (line.rs485)
        return *line.rs485;
    return Rs485FromEnvironment();
}

std::string UsageText() {
    return "Usage: ravelin [--journal FILE | --no-journal] [--echo] [--rs485[=MODE]]\n"
           "The Modbus RTU test console: one window, seven commands, on a serial port.\n"
           "\n"
           "  --journal FILE  append the journal to FILE instead of the day files\n"
           "                  $XDG_STATE_HOME/ravelin/journal-YYYY-MM-DD.jsonl\n"
           "                  (~/.local/state/ravelin when XDG_STATE_HOME is unset)\n"
           "  --no-journal    write no journal; RAVELIN_JOURNAL=off does the same\n"
           "  --echo          the line returns what is sent (an RS-485 adapter without\n"
           "                  echo suppression); RAVELIN_ECHO=1 does the same\n"
           "  --rs485[=MODE]  switch the RS-485 direction by RTS: rts-on-send (on while\n"
           "                  sending, the default) or rts-after-send (off while sending),\n"
           "                  by the driver's RS-485 mode, else around each send;\n"
           "                  RAVELIN_RS485=MODE does the same\n"
           "  -h, --help      show this help and end\n"
           "      --version   show the version and end\n"
           "\n"
           "RAVELIN_COMn=DEVICE makes COMn that device, e.g. RAVELIN_COM1=/dev/ttyUSB0.\n";
}
