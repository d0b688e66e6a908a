// The console's command line: where the journal goes, help and version. Everything else
// is left to Qt, which takes its own options (-platform, -style, ...) first.
#pragma once

#include <QString>
#include <QStringList>
#include <optional>
#include <string>

struct CommandLine {
    bool help = false;
    bool version = false;
    bool noJournal = false;
    bool echo = false; // --echo: the line returns what is sent
    std::optional<QString> journalFile;
    QString unknown; // the first argument that is not ours
    QString error;   // "--journal needs a file name"
};

// `args` without the program's name.
CommandLine ParseCommandLine(const QStringList& args);
std::string UsageText();
