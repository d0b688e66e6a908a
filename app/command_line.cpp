#include "app/command_line.h"

CommandLine ParseCommandLine(const QStringList& args) {
    CommandLine line;
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString& arg = args[i];
        if (arg == QLatin1String("-h") || arg == QLatin1String("--help")) {
            line.help = true;
        } else if (arg == QLatin1String("--version")) {
            line.version = true;
        } else if (arg == QLatin1String("--echo")) {
            line.echo = true;
        } else if (arg == QLatin1String("--no-journal")) {
            line.noJournal = true;
        } else if (arg.startsWith(QLatin1String("--journal="))) {
            line.journalFile = arg.mid(10);
        } else if (arg == QLatin1String("--journal")) {
            if (i + 1 < args.size())
                line.journalFile = args[++i];
            else
                line.error = QStringLiteral("--journal needs a file name");
        } else if (line.unknown.isEmpty()) {
            line.unknown = arg;
        }
        if (line.journalFile && line.journalFile->isEmpty() && line.error.isEmpty())
            line.error = QStringLiteral("--journal needs a file name");
    }
    return line;
}

std::string UsageText() {
    return "Usage: ravelin [--journal FILE | --no-journal] [--echo]\n"
           "The Modbus RTU test console: one window, seven commands, on a serial port.\n"
           "\n"
           "  --journal FILE  append the journal to FILE instead of the day files\n"
           "                  $XDG_STATE_HOME/ravelin/journal-YYYY-MM-DD.jsonl\n"
           "                  (~/.local/state/ravelin when XDG_STATE_HOME is unset)\n"
           "  --no-journal    write no journal; RAVELIN_JOURNAL=off does the same\n"
           "  --echo          the line returns what is sent (an RS-485 adapter without\n"
           "                  echo suppression); RAVELIN_ECHO=1 does the same\n"
           "  -h, --help      show this help and end\n"
           "      --version   show the version and end\n"
           "\n"
           "RAVELIN_COMn=DEVICE makes COMn that device, e.g. RAVELIN_COM1=/dev/ttyUSB0.\n";
}
