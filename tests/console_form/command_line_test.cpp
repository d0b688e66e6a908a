// The console's own options; what Qt has not taken and is not ours is refused by name.
#include "app/command_line.h"

#include <gtest/gtest.h>

namespace {

TEST(CommandLine, OptionsTable) {
    struct Case {
        const char* name;
        std::vector<std::string> args;
        bool help, version, noJournal;
        std::optional<std::string> file;
        std::string unknown, error;
    };
    const Case cases[] = {
        {"nothing: the day files", {}, false, false, false, {}, "", ""},
        {"--journal FILE", {"--journal", "/tmp/j.jsonl"}, false, false, false, "/tmp/j.jsonl", "",
         ""},
        {"--journal=FILE", {"--journal=/tmp/j.jsonl"}, false, false, false, "/tmp/j.jsonl", "", ""},
        {"--no-journal", {"--no-journal"}, false, false, true, {}, "", ""},
        {"--journal without its file", {"--journal"}, false, false, false, {}, "",
         "--journal needs a file name"},
        {"--journal= with an empty name", {"--journal="}, false, false, false, "", "",
         "--journal needs a file name"},
        {"the file may look like an option", {"--journal", "--no-journal"}, false, false, false,
         "--no-journal", "", ""},
        {"--help", {"--help"}, true, false, false, {}, "", ""},
        {"-h", {"-h"}, true, false, false, {}, "", ""},
        {"--version", {"--version"}, false, true, false, {}, "", ""},
        {"a misspelt option is named", {"--no-jornal", "--bad"}, false, false, false, {},
         "--no-jornal", ""},
        {"a stray word is named", {"COM1"}, false, false, false, {}, "COM1", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const CommandLine line = ParseCommandLine(c.args);
        EXPECT_EQ(line.help, c.help);
        EXPECT_EQ(line.version, c.version);
        EXPECT_EQ(line.noJournal, c.noJournal);
        EXPECT_EQ(line.journalFile, c.file);
        EXPECT_EQ(line.unknown, c.unknown);
        EXPECT_EQ(line.error, c.error);
    }
}

TEST(CommandLine, UsageNamesEveryOptionAndTheSwitchOff) {
    const std::string usage = UsageText();
    for (const char* word : {"--journal FILE", "--no-journal", "RAVELIN_JOURNAL=off", "--help",
                             "--version", "~/.local/state/ravelin"})
        EXPECT_NE(usage.find(word), std::string::npos) << word;
}

} // namespace
