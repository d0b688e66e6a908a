// The console's own options; what Qt has not taken and is not ours is refused by name.
#include "app/command_line.h"
#include "tests/support/scoped_env.h"
#include "tests/support/text_columns.h"

#include <gtest/gtest.h>

namespace {

// Every row states all the fields compared below, so an option that also sets something it should
// leave alone fails its own row. The arguments are passed without the program's name.
TEST(CommandLine, OptionsTable) {
    struct Case {
        const char* name;
        // The words after the program name, already split. "--journal FILE" is therefore two
        // entries and "--journal=FILE" is one.
        std::vector<std::string> args;
        bool help, version, noJournal;
        // Unset and empty are different results. "--journal" with nothing after it leaves the file
        // unset, while "--journal=" sets it to an empty string; both report the same error.
        std::optional<std::string> file;
        std::string unknown, error;
    };
    // Only the first word that is not recognised is kept: "--no-jornal" followed by "--bad"
    // reports "--no-jornal". The word after a bare "--journal" is taken as the file whatever it
    // looks like, so "--journal --no-journal" names a file and leaves noJournal false.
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
        // Parsing reports trouble through the unknown and error fields of its result, so one call
        // gives everything a row compares.
        const CommandLine line = ParseCommandLine(c.args);
        EXPECT_EQ(line.help, c.help);
        EXPECT_EQ(line.version, c.version);
        EXPECT_EQ(line.noJournal, c.noJournal);
        EXPECT_EQ(line.journalFile, c.file);
        EXPECT_EQ(line.unknown, c.unknown);
        EXPECT_EQ(line.error, c.error);
    }
}

// --rs485 takes its mode only after "=", as ravelin-cli's does; a bad one is the usage error.
TEST(CommandLine, Rs485Modes) {
    // An unset mode means that no usable mode was given. It goes with an empty error when the
    // option is absent, and with a filled one when its value was refused.
    struct Case {
        const char* name;
        std::vector<std::string> args;
        std::optional<Rs485Mode> mode;
        std::string unknown, error;
    };
    // In the row with two words, the bare "--rs485" already settles on RtsOnSend, so
    // "rts-after-send" is left over and comes back as the unknown word. When two options are
    // wrong, the error of the earlier one stays: "--journal=" before "--rs485=both" reports the
    // missing file name.
    const Case cases[] = {
        {"not given", {}, std::nullopt, "", ""},
        {"bare: rts-on-send", {"--rs485"}, Rs485Mode::RtsOnSend, "", ""},
        {"rts-on-send", {"--rs485=rts-on-send"}, Rs485Mode::RtsOnSend, "", ""},
        {"rts-after-send", {"--rs485=rts-after-send"}, Rs485Mode::RtsAfterSend, "", ""},
        {"the mode is no next word", {"--rs485", "rts-after-send"}, Rs485Mode::RtsOnSend,
         "rts-after-send", ""},
        {"unknown mode", {"--rs485=both"}, std::nullopt, "",
         "--rs485: \"both\" is not rts-on-send or rts-after-send"},
        {"the first error is said", {"--journal=", "--rs485=both"}, std::nullopt, "",
         "--journal needs a file name"},
        {"\"=\" with no mode is no choice", {"--rs485="}, std::nullopt, "",
         "--rs485= with nothing after \"=\": give --rs485 alone or --rs485=MODE"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const CommandLine line = ParseCommandLine(c.args);
        EXPECT_EQ(line.rs485, c.mode);
        EXPECT_EQ(line.unknown, c.unknown);
        EXPECT_EQ(line.error, c.error);
    }
    // The mode is set by hand, without parsing, so that only the choice made by Rs485Asked is
    // under test.
    CommandLine given;
    given.rs485 = Rs485Mode::RtsAfterSend;
    EXPECT_EQ(std::get<Rs485Mode>(Rs485Asked(given)), Rs485Mode::RtsAfterSend)
        << "the option whatever the environment says";
}

// RAVELIN_ECHO is taken as ravelin-cli takes it: a value it cannot read is refused rather
// than silently off; --echo makes the environment's word moot.
TEST(CommandLine, EchoFromTheEnvironment) {
    // An absent value removes the variable for the row, which is a separate case from setting it
    // to an empty string; neither is refused.
    struct Case {
        const char* name;
        std::optional<std::string> value;
        bool option;
        bool refused;
    };
    // Only the exact texts "0" and "1" pass among the non-empty values, so "1 " with its space is
    // refused. The value "yes" appears twice: refused on its own, and accepted once the option is
    // given.
    const Case cases[] = {
        {"unset", std::nullopt, false, false}, {"empty", "", false, false},
        {"0", "0", false, false},              {"1", "1", false, false},
        {"yes", "yes", false, true},           {"1 with a space", "1 ", false, true},
        {"on", "on", false, true},             {"--echo given", "yes", true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The setting lives for one pass of the loop and has to be in place before EchoRefusal
        // looks at the environment.
        ravelin_test::ScopedEnv env("RAVELIN_ECHO", c.value);
        CommandLine line;
        line.echo = c.option;
        // An empty answer means that there is nothing to refuse.
        EXPECT_EQ(EchoRefusal(line),
                  c.refused ? "RAVELIN_ECHO is not 1 (the line echoes) or 0 (it does not)" : "");
    }
}

// A refused argument is repeated on one line, never cut inside a character.
TEST(CommandLine, ArgumentsRepeatedInAMessage) {
    const std::string sixtyFour(64, 'a');
    // 63 letters and one character of three bytes make 66 bytes but 64 characters. A limit counted
    // in bytes would cut this text inside its last character, so the two counts must not be mixed
    // up.
    const std::string wide = std::string(63, 'a') + "\xE4\xB8\xAD"; // 64 characters
    // The dots come on top of the 64 characters kept, so a cut text is longer than the limit.
    // Control characters are written out as escapes while the printable ones after them stay: the
    // escape byte becomes \x1B and "[2J" follows unchanged.
    const struct {
        const char* name;
        std::string given, shown;
    } cases[] = {
        {"as it is", "--bad", "--bad"},
        {"a newline is shown", "--a\nb", "--a\\nb"},
        {"a tab and an escape", "\t\x1B[2J", "\\t\\x1B[2J"},
        {"64 characters whole", sixtyFour, sixtyFour},
        {"the 65th is cut", sixtyFour + "b", sixtyFour + "..."},
        {"a wide 64th is kept whole", wide + "b", wide + "..."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(EchoArgument(c.given), c.shown);
    }
}

// --wait takes decimal milliseconds 1..60000 as the next word or after "="; anything else is
// the usage error, naming what was given.
TEST(CommandLine, WaitOption) {
    // The common tail of the messages for a refused value; each row puts the option and the quoted
    // value in front of it.
    const std::string range = " is not a wait in milliseconds (1..60000)";
    struct Case {
        const char* name;
        std::vector<std::string> args;
        std::optional<int> waitMs;
        std::string error;
    };
    // The limits are tried from both sides: 1 and 60000 are taken, 0 and 60001 are not. The number
    // of digits counts as well as the value, for "00050" gives 50 while "000000100" is refused
    // although it would be 100, inside the range.
    const Case cases[] = {
        {"not given: the console's own", {}, std::nullopt, ""},
        {"the next word", {"--wait", "100"}, 100, ""},
        {"after =", {"--wait=250"}, 250, ""},
        {"the least", {"--wait", "1"}, 1, ""},
        {"the most", {"--wait", "60000"}, 60000, ""},
        {"leading zeros", {"--wait", "00050"}, 50, ""},
        {"zero", {"--wait", "0"}, std::nullopt, "--wait: \"0\"" + range},
        {"above the most", {"--wait", "60001"}, std::nullopt, "--wait: \"60001\"" + range},
        {"a unit", {"--wait=2s"}, std::nullopt, "--wait: \"2s\"" + range},
        {"negative", {"--wait", "-5"}, std::nullopt, "--wait: \"-5\"" + range},
        {"a fraction", {"--wait", "1.5"}, std::nullopt, "--wait: \"1.5\"" + range},
        {"many digits", {"--wait", "000000100"}, std::nullopt, "--wait: \"000000100\"" + range},
        {"empty after =", {"--wait="}, std::nullopt, "--wait: \"\"" + range},
        {"without its time", {"--wait"}, std::nullopt,
         "--wait needs a time in milliseconds (1..60000)"},
        {"the first error is said", {"--journal=", "--wait", "x"}, std::nullopt,
         "--journal needs a file name"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const CommandLine line = ParseCommandLine(c.args);
        EXPECT_EQ(line.waitMs, c.waitMs);
        EXPECT_EQ(line.error, c.error);
        // The word after --wait belongs to it even when it is refused. "-5" therefore shows up in
        // the error and is not reported as an unknown option.
        EXPECT_EQ(line.unknown, "");
    }
}

TEST(CommandLine, UsageNamesEveryOptionAndTheSwitchOff) {
    const std::string usage = UsageText();
    // UsageText without an argument picks the system of the build, which has to be Posix wherever
    // this test runs.
    EXPECT_EQ(usage, UsageText(platform::System::Posix)) << "this build's own system's text";
    for (const char* word : {"--journal FILE", "--no-journal", "RAVELIN_JOURNAL=off", "--help",
                             "--version", "~/.local/state/ravelin", "--rs485[=MODE]",
                             "rts-after-send", "RAVELIN_RS485=MODE", "--wait MS", "1..60000"})
        EXPECT_NE(usage.find(word), std::string::npos) << word;
}

// ravelin.exe's help is built here as its build builds it: each system's text fits an
// 80-column terminal and names its own journal folder and COM names, none of the other's.
TEST(CommandLine, UsageOfEachSystemFitsEightyColumnsAndNamesItsOwnSystem) {
    struct Case {
        const char* name;
        platform::System system;
        // Texts the help must contain, and texts that belong to the other system and must not
        // appear.
        std::vector<const char*> says, never;
    };
    // The forbidden words are kept short so that they catch whole families: "RAVELIN_COM" covers
    // RAVELIN_COM1 and its like, and "/dev/" covers every device path. The search minds case, so
    // ".local" does not clash with LOCALAPPDATA.
    const Case cases[] = {
        {"posix", platform::System::Posix,
         {"$XDG_STATE_HOME/ravelin/journal-YYYY-MM-DD.jsonl", "RAVELIN_COM1=/dev/ttyUSB0",
          "--wait MS"},
         {"LOCALAPPDATA", "Device Manager"}},
        {"windows", platform::System::Windows,
         {"%LOCALAPPDATA%\\Ravelin\\journal-YYYY-MM-DD.jsonl", "the system's COMn",
          "Device Manager", "--wait MS"},
         {"XDG_STATE_HOME", ".local", "RAVELIN_COM", "/dev/"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string usage = UsageText(c.system);
        // The helper returns the lines that are too wide, so a failure prints those lines and not
        // just a count.
        EXPECT_EQ(ravelin_test::LinesWiderThan(usage, 80), std::vector<std::string>{});
        for (const char* word : c.says)
            EXPECT_NE(usage.find(word), std::string::npos) << word << " in:\n" << usage;
        for (const char* word : c.never)
            EXPECT_EQ(usage.find(word), std::string::npos) << word << " in:\n" << usage;
    }
}

} // namespace
