// The cli's output without iostreams writes each value as std::ostream writes it: characters
// as characters (a uint8_t too), other integers in decimal, text as it is.
#include "cli/messages.h"
#include "cli/text_out.h"

#include <cstdint>
#include <cstdio>
#include <functional>
#include <gtest/gtest.h>
#include <sstream>
#include <string>

namespace {

// What `write` puts into a file through a TextOut.
std::string Written(const std::function<void(cli::TextOut&)>& write) {
    std::FILE* file = std::tmpfile();
    EXPECT_NE(file, nullptr);
    cli::TextOut out(file);
    write(out);
    out.flush();
    std::rewind(file);
    std::string text;
    for (int c; (c = std::getc(file)) != EOF;)
        text += static_cast<char>(c);
    std::fclose(file);
    return text;
}

template <typename Value>
void ExpectAsOstream(const char* name, const Value& value) {
    std::ostringstream expected;
    expected << value;
    EXPECT_EQ(Written([&](cli::TextOut& out) { out << value; }), expected.str()) << name;
}

} // namespace

TEST(CliTextOut, WritesEachValueAsOstreamDoes) {
    ExpectAsOstream("int", -1234);
    ExpectAsOstream("unsigned", 4000000000U);
    ExpectAsOstream("size_t", std::size_t{18446744073709551615ULL});
    ExpectAsOstream("int64", std::int64_t{-9223372036854775807LL - 1});
    ExpectAsOstream("uint16", std::uint16_t{65535});
    ExpectAsOstream("uint8 is a character", std::uint8_t{65});
    ExpectAsOstream("int8 is a character", std::int8_t{66});
    ExpectAsOstream("char", 'x');
    ExpectAsOstream("literal", "found: station ");
    ExpectAsOstream("string", std::string("9600 8N1\n"));
    ExpectAsOstream("UTF-8", std::string("\xC2\xB0"
                                         "C"));
    EXPECT_EQ(Written([](cli::TextOut& out) { out << "station " << 7 << ':' << '\n'; }),
              "station 7:\n");
}

// Every line on stderr starts with the program's name, also each line of a notice of several
// (a stale lock taken over, then the slow adapter's note).
TEST(CliMessages, EveryLineSaidStartsWithTheProgramsName) {
    struct Case {
        const char* name;
        const char* text;
        const char* said;
    };
    const Case cases[] = {
        {"one_line", "COM1: no device", "ravelin-cli: COM1: no device\n"},
        {"notice_then_note",
         "COM1 (/dev/ttyUSB0): took over the lock file /var/lock/LCK..ttyUSB0 of pid 4242\n"
         "COM1 (/dev/ttyUSB0): the adapter holds each chunk for 16 ms",
         "ravelin-cli: COM1 (/dev/ttyUSB0): took over the lock file /var/lock/LCK..ttyUSB0 of "
         "pid 4242\nravelin-cli: COM1 (/dev/ttyUSB0): the adapter holds each chunk for 16 ms\n"},
        {"three_lines", "a\nb\nc", "ravelin-cli: a\nravelin-cli: b\nravelin-cli: c\n"},
        {"empty", "", "ravelin-cli: \n"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(cli::SaidLines(c.text), c.said) << c.name;
}
