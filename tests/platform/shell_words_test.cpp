// Command lines for the user's shell: each system's quoting as a table, and the POSIX one
// handed to a real sh, which must give back the very words.
#include "platform/shell_words.h"

#include <array>
#include <cstdio>
#include <gtest/gtest.h>
#include <string>
#include <sys/wait.h>
#include <vector>

namespace {

// Each row holds one word and the text expected for it under each system's quoting. The first test
// compares both columns; the last feeds the same words through a real shell, so a row added here
// is checked both ways.
struct QuoteCase {
    const char* name;
    std::string word;
    const char* posix;
    const char* windows;
};

// On Windows even the quotes carry a caret, so cmd passes them on instead of opening a quoted
// stretch. Backslashes double only ahead of a quote: in a\"b the one backslash becomes two, a
// third escapes the quote, giving a\\\^"b.
const QuoteCase kCases[] = {
    {"plain", "read-registers", "read-registers", "read-registers"},
    {"settings and a device path", "9600,N,8,1", "9600,N,8,1", "9600,N,8,1"},
    {"a path", "/dev/serial/by-id/usb-FTDI_x-if00", "/dev/serial/by-id/usb-FTDI_x-if00",
     "/dev/serial/by-id/usb-FTDI_x-if00"},
    {"a network port", "tcp:127.0.0.1:4001", "tcp:127.0.0.1:4001", "tcp:127.0.0.1:4001"},
    {"empty", "", "''", "^\"^\""},
    {"a space", "my port", "'my port'", "^\"my port^\""},
    {"a single quote", "it's", "'it'\\''s'", "it's"},
    {"a double quote", "a\"b", "'a\"b'", "^\"a\\^\"b^\""},
    {"backslashes before a quote double", "a\\\"b", "'a\\\"b'", "^\"a\\\\\\^\"b^\""},
    {"backslashes elsewhere stay", "C:\\dir\\x", "'C:\\dir\\x'", "C:\\dir\\x"},
    {"trailing backslash in quotes", "a b\\", "'a b\\'", "^\"a b\\\\^\""},
    {"a Windows device name", "\\\\.\\COM10", "'\\\\.\\COM10'", "\\\\.\\COM10"},
    {"the shells' own characters", "a&b|c<d>e", "'a&b|c<d>e'", "a^&b^|c^<d^>e"},
    {"a variable", "%PATH%", "%PATH%", "^%PATH^%"},
    {"a dollar and a backquote", "$HOME`x`", "'$HOME`x`'", "$HOME`x`"},
    {"parentheses and a caret", "(a^b)!", "'(a^b)!'", "^(a^^b^)^!"},
    {"a star", "*", "'*'", "*"},
    {"a tab", "a\tb", "'a\tb'", "^\"a\tb^\""},
    {"UTF-8", "串口", "'串口'", "串口"},
};

TEST(ShellWords, EachSystemsQuoting) {
    for (const QuoteCase& c : kCases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(platform::ShellWord(c.word, platform::System::Posix), c.posix);
        EXPECT_EQ(platform::ShellWord(c.word, platform::System::Windows), c.windows);
    }
}

TEST(ShellWords, ALineIsItsWordsJoinedBySpaces) {
    const std::vector<std::string> words = {"ravelin-cli", "-p", "my port", "read-baud"};
    EXPECT_EQ(platform::ShellCommandLine(words, platform::System::Posix),
              "ravelin-cli -p 'my port' read-baud");
    EXPECT_EQ(platform::ShellCommandLine(words, platform::System::Windows),
              "ravelin-cli -p ^\"my port^\" read-baud");
}

// What sh makes of the line: its words, each ended by a NUL.
std::string ShellSplit(const std::string& line) {
    // printf reuses its format for each argument, so an empty word still leaves its own NUL.
    const std::string script = "printf '%s\\0' " + line;
    // popen already runs its command through a shell, so the whole script is quoted once more: the
    // outer shell strips that layer and the inner sh parses the line under test.
    std::FILE* out = ::popen(("sh -c " + platform::ShellWord(script, platform::System::Posix))
                                 .c_str(),
                             "r");
    std::string said;
    if (out == nullptr)
        return said;
    std::array<char, 256> chunk{};
    // Appending by count keeps the NULs; fread's 0 ends the loop.
    while (const std::size_t n = std::fread(chunk.data(), 1, chunk.size(), out))
        said.append(chunk.data(), n);
    EXPECT_EQ(::pclose(out), 0);
    return said;
}

TEST(ShellWords, ShGivesBackEveryWord) {
    std::vector<std::string> words;
    std::string expected;
    for (const QuoteCase& c : kCases) {
        words.push_back(c.word);
        // The NUL must be a char: as the literal "\0" it would append nothing.
        expected += c.word + '\0';
    }
    EXPECT_EQ(ShellSplit(platform::ShellCommandLine(words, platform::System::Posix)), expected);
}

} // namespace
