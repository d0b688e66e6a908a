// profiles.ini as text: what parses, every fault with its line and what was expected, and a
// profile written into a file with the rest of it kept as it stands.
#include "profiles/profile_file.h"

#include <gtest/gtest.h>

namespace {

using profiles::ParseProfiles;

// "a: port=COM3 station=7; b: ..." for a file that parses, else "line N: what".
std::string Read(std::string_view text) {
    // The result also carries line numbers, so that the cases check them too: "[a]\nport = COM1\n"
    // reads as "a@1: port=COM1@2". A file without profiles gives an empty string.
    const auto parsed = ParseProfiles(text);
    // The fault is taken out first, so the std::get below meets the other alternative and does not
    // throw.
    if (const auto* error = std::get_if<profiles::FileError>(&parsed))
        return profiles::FileErrorText(*error);
    std::string shown;
    for (const profiles::Profile& p : std::get<profiles::ProfileFile>(parsed).profiles) {
        // The text is still empty at the first profile, so the separator goes only between
        // profiles.
        shown += (shown.empty() ? "" : "; ") + p.name + "@" + std::to_string(p.line) + ":";
        for (const profiles::Entry& e : p.entries)
            shown += " " + e.key + "=" + e.value + "@" + std::to_string(e.line);
    }
    return shown;
}

TEST(ProfileFile, GoodFiles) {
    struct Case {
        const char* name;
        std::string text;
        std::string read;
    };
    // Blank and comment lines give nothing here. Keys come back in lower case while values keep
    // theirs, and only the first "=" divides the two: "map = /x y/a=b#c.csv" has the value "/x
    // y/a=b#c.csv", since a "#" inside a value starts no comment.
    const Case cases[] = {
        {"empty", "", ""},
        {"comments and blanks only", "# mine\n\n; too\n   \n", ""},
        {"one profile", "[bench]\nport = COM3\nsettings = 19200,E,8,1\nstation = 7\n",
         "bench@1: port=COM3@2 settings=19200,E,8,1@3 station=7@4"},
        {"every key", "[all]\nport=p\nsettings=s\nstation=1\nwait=5\necho=yes\nrs485=r\ntype=t\n"
                      "order=o\nmap=m\n",
         "all@1: port=p@2 settings=s@3 station=1@4 wait=5@5 echo=yes@6 rs485=r@7 type=t@8 "
         "order=o@9 map=m@10"},
        {"blanks around everything dropped", "  [ a ]  \n\t port \t=\t COM2 \t\n",
         "a@1: port=COM2@2"},
        {"keys in any case", "[a]\nPort = COM2\nSTATION = 3\n", "a@1: port=COM2@2 station=3@3"},
        {"a value keeps its inner blanks, = and #", "[a]\nmap = /x y/a=b#c.csv\n",
         "a@1: map=/x y/a=b#c.csv@2"},
        {"CRLF lines", "[a]\r\nport = COM2\r\n", "a@1: port=COM2@2"},
        {"an editor's UTF-8 mark", "\xEF\xBB\xBF[a]\nport = COM2\n", "a@1: port=COM2@2"},
        {"no line end at the end", "[a]\nport = COM2", "a@1: port=COM2@2"},
        {"an empty profile", "[a]\n[b]\nport = COM1\n", "a@1:; b@2: port=COM1@3"},
        {"names beyond ASCII, digits, - _ .", "[Zähler-2_b.x]\n", "Zähler-2_b.x@1:"},
        {"the same key in two profiles", "[a]\nport = COM1\n[b]\nport = COM2\n",
         "a@1: port=COM1@2; b@3: port=COM2@4"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Read(c.text), c.read);
    }
}

TEST(ProfileFile, FaultsNameTheirLineAndWhatWasExpected) {
    struct Case {
        const char* name;
        std::string text;
        std::string error;
    };
    // The tail shared by the faults of a line that fits no known form, and by those of a control
    // character.
    const std::string expected = "expected KEY = VALUE, [NAME], a comment (# or ;) or a blank line";
    const Case cases[] = {
        {"a word alone", "[a]\nport COM1\n", "line 2: \"port COM1\": " + expected},
        {"no key before =", "[a]\n = COM1\n", "line 2: \"= COM1\": " + expected},
        {"an entry before any profile", "# c\nport = COM1\n[a]\n",
         "line 2: \"port = COM1\" comes before any [NAME]: expected a profile's [NAME] first"},
        {"an unknown key", "[a]\nport = COM1\nprot = COM2\n",
         "line 3: \"prot\" is no key of a profile: expected port, settings, station, wait, "
         "echo, rs485, type, order, map"},
        {"a key without a value", "[a]\nstation =  \n",
         "line 2: \"station\" has no value: expected station = VALUE"},
        {"a key twice", "[a]\nport = COM1\n# again\nPORT = COM2\n",
         "line 4: \"port\" again in [a] (first at line 2): expected each key once"},
        {"a profile twice", "[a]\n[b]\n\n[a]\n",
         "line 4: [a] again (first at line 1): expected each profile once"},
        {"an unclosed name", "[a\n", "line 1: \"[a\" has no closing \"]\": expected [NAME]"},
        {"an empty name", "[ ]\n", "line 1: []: a profile needs a name"},
        {"a name with a blank", "[my bench]\n",
         "line 1: [my bench]: a name holds letters, digits, \"-\", \"_\" and \".\" only"},
        {"a control character", "[a]\nport = CO\x01M1\n",
         "line 2: \"port = CO\\x01M1\" holds a control character: " + expected},
        {"a NUL byte", std::string("[a]\nport = C\0M\n", 15),
         "line 2: \"port = C\\x00M\" holds a control character: " + expected},
        {"the line counted across CRLF", "[a]\r\n\r\nbad\r\n", "line 3: \"bad\": " + expected},
        {"a long line is cut", "[a]\n" + std::string(100, 'x') + "\n",
         "line 2: \"" + std::string(64, 'x') + "...\": " + expected},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Read(c.text), c.error);
    }
}

// The limit is pinned from both sides, 64 bytes accepted and 65 refused. For "a/b" and "a]" only
// the fact of a refusal counts, not its words; a "]" would clash with the bracket that closes
// [NAME].
TEST(ProfileFile, Names) {
    EXPECT_EQ(profiles::NameRefusal("bench-2"), "");
    EXPECT_EQ(profiles::NameRefusal(std::string(64, 'a')), "");
    EXPECT_EQ(profiles::NameRefusal(std::string(65, 'a')), "a name is at most 64 bytes");
    EXPECT_NE(profiles::NameRefusal("a/b"), "");
    EXPECT_NE(profiles::NameRefusal("a]"), "");
    EXPECT_EQ(profiles::NameRefusal(""), "a profile needs a name");
}

TEST(ProfileFile, WritingOneProfileKeepsTheRest) {
    using E = profiles::Entry;
    // The entries are the complete new set for the profile, not changes to it: a key in before but
    // not in entries is expected to be gone from after.
    struct Case {
        const char* name;
        std::string before;
        std::string profile;
        std::vector<E> entries;
        std::string after;
    };
    // The comment above port lies inside [bench], while the one above [meter] follows a blank
    // line. The third case needs both: the first comment must outlive the port line under it, and
    // a new key must land before the blank line, not after the second comment.
    const std::string file = "# my setups\n"
                             "[bench]\n"
                             "; the adapter on the left\n"
                             "port = COM3\n"
                             "station = 7\n"
                             "\n"
                             "# the meter\n"
                             "[meter]\n"
                             "port = COM4\n";
    // The first case hands over station before port and expects port first, so new keys follow the
    // order of the format and not that of the caller. In the third, port goes, station changes in
    // its place and wait follows it. A new profile is set off by a blank line, except in an empty
    // file. Added lines take the file's own line ends, so the CRLF case expects even the blank
    // line as "\r\n". A last line that had no line end gets one when it is rewritten.
    const Case cases[] = {
        {"a new file", "", "a", {{"station", "3"}, {"port", "COM2"}}, "[a]\nport = COM2\nstation = 3\n"},
        {"a new profile after the others, a blank line between", file, "new", {{"wait", "500"}},
         file + "\n[new]\nwait = 500\n"},
        {"a key kept where it stands, one gone, one added after the last", file, "bench",
         {{"station", "9"}, {"wait", "300"}},
         "# my setups\n[bench]\n; the adapter on the left\nstation = 9\nwait = 300\n\n"
         "# the meter\n[meter]\nport = COM4\n"},
        {"the last profile, without a line end", "[a]\nport = COM1", "a", {{"port", "COM9"}},
         "[a]\nport = COM9\n"},
        {"an empty profile gets its keys after its name", "[a]\n# x\n[b]\n", "a",
         {{"port", "COM1"}}, "[a]\nport = COM1\n# x\n[b]\n"},
        {"CRLF kept, new lines too", "[a]\r\nport = COM1\r\n", "b", {{"port", "COM2"}},
         "[a]\r\nport = COM1\r\n\r\n[b]\r\nport = COM2\r\n"},
        {"a key written in another case is the same key", "[a]\nPort = COM1\n", "a",
         {{"port", "COM5"}}, "[a]\nport = COM5\n"},
        {"the UTF-8 mark stays", "\xEF\xBB\xBF[a]\nport = COM1\n", "a", {{"port", "COM2"}},
         "\xEF\xBB\xBF[a]\nport = COM2\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string after = profiles::WithProfile(c.before, c.profile, c.entries);
        EXPECT_EQ(after, c.after);
        // The result must be a file the parser accepts; a key or header written twice would be a
        // fault there.
        EXPECT_TRUE(std::holds_alternative<profiles::ProfileFile>(ParseProfiles(after)));
    }
}

TEST(ProfileFile, ShownAsTheFileHoldsIt) {
    // The numbers are the lines of the header and of each entry. They match where ProfileText puts
    // them, but are not part of the text it gives.
    const profiles::Profile p{"bench", 1, {{"port", "COM3", 2}, {"station", "7", 3}}};
    EXPECT_EQ(profiles::ProfileText(p), "[bench]\nport = COM3\nstation = 7\n");
    const auto parsed = ParseProfiles(profiles::ProfileText(p));
    // This refers into parsed, which has to stay alive as long as file and what Find returns are
    // in use.
    const auto& file = std::get<profiles::ProfileFile>(parsed);
    // Find answers with a pointer, null being the case ruled out here, so the line below can
    // follow it.
    ASSERT_NE(file.Find("bench"), nullptr);
    EXPECT_EQ(file.Find("bench")->Find("station")->value, "7");
}

} // namespace
