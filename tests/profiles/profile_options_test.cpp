// A profile as ravelin-cli's options: each key as its option, its faults with the file and the
// line, the command line over it, and the options `profile save` keeps.
#include "cli/profile_options.h"

#include <gtest/gtest.h>

namespace {

// Profiles are built in memory and ApplyProfile turns them into an Invocation. ParseArguments
// takes that as its starting point and lays the command line over it, and FitToCommand then drops
// what the command cannot use. SavedEntries goes the other way, from a parsed command line back to
// profile entries. The path here serves as text: it opens the fault messages, and its folder is
// the base for a relative map name.
const std::string kPath = "/conf/ravelin/profiles.ini";

profiles::Profile Profile(const std::vector<std::pair<std::string, std::string>>& keys) {
    profiles::Profile p{"bench", 1, {}};
    int line = 1;
    for (const auto& [key, value] : keys)
        p.entries.push_back({key, value, ++line});
    return p;
}

cli::Invocation Applied(const profiles::Profile& p) {
    cli::Invocation inv;
    const auto error = cli::ApplyProfile(inv, p, kPath);
    // The message is streamed only when the expectation fails, which is when an error exists, so
    // an empty optional is not read. ASSERT would not compile here, as it needs a function
    // returning void.
    EXPECT_FALSE(error) << error->message;
    return inv;
}

TEST(ProfileOptions, EachKeyIsItsOption) {
    const cli::Invocation inv = Applied(Profile({{"port", "/dev/ttyUSB0"},
                                                 {"settings", "19200,E,8,1"},
                                                 {"station", "7"},
                                                 {"wait", "300"},
                                                 {"echo", "yes"},
                                                 {"rs485", "rts-after-send"},
                                                 {"type", "f32"},
                                                 {"order", "cdab"},
                                                 {"map", "meter.csv"}}));
    EXPECT_EQ(inv.port, "/dev/ttyUSB0");
    EXPECT_EQ(inv.settings, "19200,E,8,1");
    // Set by a profile as well, unlike the list of given options checked further down, which stays
    // empty.
    EXPECT_TRUE(inv.settingsGiven);
    EXPECT_EQ(inv.slave, 7);
    EXPECT_EQ(inv.waitMs, 300);
    EXPECT_TRUE(inv.echo);
    EXPECT_EQ(inv.rs485, Rs485Mode::RtsAfterSend);
    EXPECT_EQ(inv.line.type, values::Type::F32);
    ASSERT_TRUE(inv.line.order);
    // "meter.csv" is taken from the folder of kPath, not from the working directory; the absolute
    // path below passes unchanged.
    EXPECT_EQ(inv.mapFile, "/conf/ravelin/meter.csv"); // beside the profile file
    EXPECT_TRUE(inv.given.empty()); // none of it is the command line's
    EXPECT_FALSE(Applied(Profile({{"echo", "no"}})).echo);
    EXPECT_EQ(Applied(Profile({{"map", "/srv/m.csv"}})).mapFile, "/srv/m.csv");
}

TEST(ProfileOptions, ABadValueNamesTheFileTheLineAndTheKey) {
    struct Case {
        const char* name;
        std::string key, value, message;
    };
    // Each profile here has a single key, so its line is 2.
    const std::string at = kPath + ": line 2: ";
    // The numbers lie just outside a range or well beyond it: 0 for a wait that starts at 1, and
    // 300 for a station that ends at 247. The list of types comes from TypeNames(), so a type
    // added there does not break the expected text.
    const Case cases[] = {
        {"station", "station", "300",
         at + "station: \"300\" is not a station address (decimal 0..247) or a list of them "
              "(1,3,5:9)"},
        {"wait", "wait", "0", at + "wait: \"0\" is not a wait in milliseconds (1..60000)"},
        {"echo", "echo", "on", at + "echo: \"on\" is not yes or no"},
        {"type", "type", "f31", at + "type: \"f31\" is not a type (" + values::TypeNames() + ")"},
        {"settings", "settings", std::string(40, '9'),
         at + "settings: \"" + std::string(40, '9') +
             "\" is not line settings (baud,parity,data bits,stop bits)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        cli::Invocation inv;
        const auto error = cli::ApplyProfile(inv, Profile({{c.key, c.value}}), kPath);
        ASSERT_TRUE(error);
        EXPECT_EQ(error->message, c.message);
    }
    cli::Invocation inv;
    const auto rs485 = cli::ApplyProfile(inv, Profile({{"rs485", "rts"}}), kPath);
    ASSERT_TRUE(rs485);
    // Only the start of the message is compared. Searching backwards from position 0 can match
    // nowhere but at the front, so this is a test for a prefix.
    EXPECT_EQ(rs485->message.rfind(at + "rs485: ", 0), 0u) << rs485->message;
}

TEST(ProfileOptions, TheCommandLineReplacesTheProfile) {
    const cli::Invocation start = Applied(
        Profile({{"port", "COM3"}, {"station", "7"}, {"wait", "300"}, {"type", "u32"}}));
    // The profile's result goes in as the start, so an option absent from the arguments keeps its
    // value: port and wait stay, while station 7 becomes 9 and u32 becomes s16.
    const auto parsed = cli::ParseArguments({"-a", "9", "--type", "s16", "read-registers", "0"},
                                            start);
    const auto& inv = std::get<cli::Invocation>(parsed);
    EXPECT_EQ(inv.port, "COM3");
    EXPECT_EQ(inv.waitMs, 300);
    EXPECT_EQ(inv.slave, 9);
    EXPECT_EQ(inv.line.type, values::Type::S16);
    EXPECT_EQ(inv.command, "read-registers");
    // The names are those of the options, not of the profile keys: station appears as "slave".
    // Port and wait are absent because they came from the profile.
    const std::vector<std::pair<std::string, std::string>> given = {{"slave", "9"},
                                                                    {"type", "s16"}};
    EXPECT_EQ(inv.given, given);
}

// What a profile gives that the command has no use for is taken back, unless given.
TEST(ProfileOptions, WhatTheCommandCannotUseIsTakenBack) {
    // The three flags tell which fields still hold a value after FitToCommand.
    struct Case {
        const char* name;
        std::vector<std::string> args;
        bool map, type, order;
    };
    // The profile's order has four letters, one for each byte of a 32-bit value. With s32 given it
    // still fits and stays; with u16 it no longer does and goes, while the type itself stays
    // because it was given. In the last row the given map stays and the profile's type and order
    // give way to it.
    const Case cases[] = {
        {"a register read keeps type and order", {"read-registers", "0"}, false, true, true},
        {"a register write too", {"write-registers", "0", "1.5"}, false, true, true},
        {"a coil read keeps neither", {"read-coils", "0"}, false, false, false},
        {"scan keeps neither", {"scan"}, false, false, false},
        {"read keeps the map alone", {"read"}, true, false, false},
        {"--find takes no type", {"read-registers", "0", "--find", "1"}, false, false, false},
        {"a type given: an order of its width kept", {"--type", "s32", "read-registers", "0"},
         false, true, true},
        {"a type given: an order of another width goes", {"--type", "u16", "read-registers", "0"},
         false, true, false},
        {"a map given is kept", {"--map", "x.csv", "read-registers", "0"}, true, false, false},
    };
    // One start serves all the cases; being const, it cannot carry changes from one case into the
    // next.
    const cli::Invocation start = Applied(
        Profile({{"type", "f32"}, {"order", "CDAB"}, {"map", "/m.csv"}}));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto parsed = cli::ParseArguments(c.args, start);
        // If the arguments did not parse, std::get would throw and GoogleTest would report the
        // test as failed. The reference is not const because FitToCommand changes the invocation
        // in place.
        auto& inv = std::get<cli::Invocation>(parsed);
        // This has to follow the parsing, since it depends on the command and on which options
        // were given.
        cli::FitToCommand(inv);
        EXPECT_EQ(inv.mapFile.has_value(), c.map);
        EXPECT_EQ(inv.line.type.has_value(), c.type);
        EXPECT_EQ(inv.line.order.has_value(), c.order);
    }
}

// Returns either the error message or the entries as "key=value ", each with a blank after it,
// which is why the expected strings end in one. Arguments are parsed without a start, so what is
// saved comes from them and from base alone.
std::string Saved(const std::vector<std::string>& args,
                  const std::vector<profiles::Entry>& base = {}) {
    const auto parsed = cli::ParseArguments(args);
    const auto saved = cli::SavedEntries(std::get<cli::Invocation>(parsed), base);
    if (const auto* error = std::get_if<cli::UsageError>(&saved))
        return error->message;
    std::string shown;
    for (const profiles::Entry& e : std::get<std::vector<profiles::Entry>>(saved))
        shown += e.key + "=" + e.value + " ";
    return shown;
}

TEST(ProfileOptions, SaveKeepsTheOptionsGiven) {
    // --rs485 stands without a value and is saved as the mode it selects, rts-on-send.
    EXPECT_EQ(Saved({"-p", "COM2", "-s", "19200,E,8,1", "-a", "3", "-w", "400", "--echo",
                     "--rs485", "--type", "f64", "--order", "HGFEDCBA", "profile", "save", "b"}),
              "port=COM2 settings=19200,E,8,1 station=3 wait=400 echo=yes rs485=rts-on-send "
              "type=f64 order=HGFEDCBA ");
    // The path is saved in its shortest form, with "/a/.." resolved away.
    EXPECT_EQ(Saved({"--map", "/a/../b/m.csv", "profile", "save", "b"}), "map=/b/m.csv ");
    // -q and --json are left out without a word, while --poll below is refused with an error.
    EXPECT_EQ(Saved({"-q", "--json", "-a", "4", "profile", "save", "b"}), "station=4 ");
    // Over another profile: its keys, those given replaced.
    EXPECT_EQ(Saved({"-a", "4", "profile", "save", "b"}, {{"port", "COM7", 2}, {"station", "1", 3}}),
              "port=COM7 station=4 ");
    EXPECT_EQ(Saved({"--poll", "100", "profile", "save", "b"}),
              "profile save: --poll is not kept in a profile (it keeps port, settings, station, "
              "wait, echo, rs485, type, order, map)");
    // With no option to keep, saving is an error rather than an empty profile.
    EXPECT_EQ(Saved({"profile", "save", "b"}),
              "profile save: give what it keeps: -p, -s, -a, -w, --echo, --rs485, --type, "
              "--order or --map");
}

TEST(ProfileOptions, TheProfileOptionTakesANameOnly) {
    // Parsing checks the form of the name and stores it; the name is not looked up in a file here.
    const auto good = cli::ParseArguments({"--profile", "bench.2", "scan"});
    EXPECT_EQ(std::get<cli::Invocation>(good).profile, "bench.2");
    const auto bad = cli::ParseArguments({"--profile", "a b", "scan"});
    // Checked first, since std::get on the other alternative would throw instead of giving a
    // readable failure.
    ASSERT_TRUE(std::holds_alternative<cli::UsageError>(bad));
    EXPECT_EQ(std::get<cli::UsageError>(bad).message,
              "--profile: \"a b\" is not a profile name: a name holds letters, digits, \"-\", "
              "\"_\" and \".\" only");
}

} // namespace
