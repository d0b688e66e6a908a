// The journal's text byte for byte: every line a reader or a diff tool sees stays as it was,
// whichever way it is put together.
#include "journal/journal.h"
#include "journal/json_line.h"

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <gtest/gtest.h>
#include <limits>
#include <string>

namespace {

// Compares what the journal's JSON helpers write with expected text, given as literals or built by
// std::to_string and snprintf. The helpers that append are handed a string that already holds a
// character, so overwriting it would show. Strings, numbers and time stamps are tested alone, and
// JsonLine is tested as the builder that joins fields into one object.
TEST(JsonText, StringsByteForByte) {
    struct Case {
        const char* name;
        // A std::string, because one row contains a NUL byte; that row passes its length of 4, or
        // the text would end at the NUL.
        std::string text;
        const char* json;
    };
    // Bytes that are not valid UTF-8 each become one U+FFFD (EF BF BD): the cut sequence E4 BD
    // gives two, not one, and so does the overlong C0 AF. 7F is escaped along with the controls.
    const Case cases[] = {
        {"empty", "", R"("")"},
        {"plain", "Correct!", R"("Correct!")"},
        {"quote first and backslash last", "\"a\\", R"("\"a\\")"},
        {"each short escape", "\n\r\t", R"("\n\r\t")"},
        {"other controls in lower-case hex", std::string("\x01\x1f\x7f\0", 4),
         R"("\u0001\u001f\u007f\u0000")"},
        {"a run either side of an escape", "ab\"cd", R"("ab\"cd")"},
        {"UTF-8 inside a run",
         "R 0000 \xEF\xBC\x9A"
         "1000",
         "\"R 0000 \xEF\xBC\x9A"
         "1000\""},
        {"a four-byte character last", "x\xF0\x9F\x94\x8C", "\"x\xF0\x9F\x94\x8C\""},
        {"a lone continuation byte", "a\x80z", "\"a\xEF\xBF\xBDz\""},
        {"a cut sequence at the end", "a\xE4\xBD", "\"a\xEF\xBF\xBD\xEF\xBF\xBD\""},
        {"an overlong form beside an escape", "\xC0\xAF\n", "\"\xEF\xBF\xBD\xEF\xBF\xBD\\n\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(journal::JsonString(c.text), c.json);
        std::string appended = "[";
        journal::AppendJsonString(appended, c.text);
        EXPECT_EQ(appended, std::string("[") + c.json);
        // Strings are taken eight bytes at a time: the same case at every place in a word
        // and across two, between plain ASCII, is written the same.
        const std::string inner = std::string(c.json).substr(1, std::strlen(c.json) - 2);
        // Filler totals 17 bytes, so the text starts at offsets 0 to 16, which covers each of the
        // eight places in a word. At least one 'b' always follows, so here a cut sequence meets
        // ASCII and must still give the same replacements.
        for (std::size_t before = 0; before < 17; ++before) {
            SCOPED_TRACE(before);
            const std::string a(before, 'a');
            const std::string b(17 - before, 'b');
            EXPECT_EQ(journal::JsonString(a + c.text + b), "\"" + a + inner + b + "\"");
        }
    }
}

TEST(JsonText, ALineLongerThanItsExpectedSize) {
    const std::string text(1000, 'x');
    const std::string json = "[" + std::string(300, '7') + "]";
    // The 8 is far below the 1000 characters of the first field, so the line must grow at once;
    // the fifty short fields then make it grow in small steps.
    journal::JsonLine line(8);
    line.string("t", text).raw("r", json).number("n", 1);
    for (int k = 0; k < 50; ++k)
        line.string("k", "v");
    std::string expected = "{\"t\":\"" + text + "\",\"r\":" + json + ",\"n\":1";
    for (int k = 0; k < 50; ++k)
        expected += ",\"k\":\"v\"";
    EXPECT_EQ(std::move(line).finish(false), expected + "}");
}

TEST(JsonText, NumbersAsToString) {
    // The last value is the hard one: the minimum has no positive counterpart in 64 bits, so
    // negating it before taking digits would overflow.
    const std::int64_t values[] = {0,
                                   1,
                                   -1,
                                   9,
                                   10,
                                   -10,
                                   65535,
                                   123456,
                                   -32768,
                                   4294967295,
                                   std::numeric_limits<std::int64_t>::max(),
                                   std::numeric_limits<std::int64_t>::min()};
    for (const std::int64_t value : values) {
        std::string text = "x";
        journal::AppendNumber(text, value);
        EXPECT_EQ(text, "x" + std::to_string(value));
    }
}

TEST(JsonText, HexAndLineShape) {
    const std::uint8_t frame[] = {0x01, 0x03, 0x00, 0xAB, 0xFF};
    // Hex comes out as upper-case pairs with single spaces between, and an empty frame gives an
    // empty string, not null. finish() without an argument ends the line with a newline;
    // finish(false) leaves it off.
    std::string line = journal::JsonLine()
                           .string("k", "v")
                           .number("n", -5)
                           .hex("request", frame)
                           .hex("none", {})
                           .null("z")
                           .raw("r", "[1]")
                           .finish();
    EXPECT_EQ(line, R"({"k":"v","n":-5,"request":"01 03 00 AB FF","none":"","z":null,"r":[1]})"
                    "\n");
    journal::JsonLine kept(1);
    kept.string("a", "b");
    // Called on an lvalue, finish() must leave the content in place, or the call on the moved line
    // below would return something else.
    EXPECT_EQ(kept.finish(false), R"({"a":"b"})") << "a line may be finished more than once";
    EXPECT_EQ(std::move(kept).finish(false), R"({"a":"b"})");
}

TEST(JsonText, TimeStampsAsPrintfWrites) {
    using namespace std::chrono;
    // The 1900 row lies before the epoch, where the count is negative. Cutting toward zero there
    // would turn midnight plus 999 microseconds into .001, so the time has to be rounded down to
    // give .000.
    const sys_days days[] = {
        sys_days(year{1970} / 1 / 1), sys_days(year{2026} / 12 / 31), sys_days(year{2000} / 2 / 29),
        sys_days(year{2261} / 12 / 31),
        sys_days(year{1900} / 1 / 1)}; // the clock's nanoseconds reach 1678..2262
    const milliseconds times[] = {milliseconds(0),
                                  hours(23) + minutes(59) + seconds(59) + milliseconds(999),
                                  hours(7) + minutes(5) + seconds(3) + milliseconds(42)};
    for (const sys_days day : days)
        for (const milliseconds time : times) {
            // The extra 999 microseconds must be dropped: rounding 23:59:59.999999 to the nearest
            // millisecond would move the stamp to the next day.
            const journal::Clock::time_point when = day + time + microseconds(999);
            const year_month_day date{day};
            const hh_mm_ss clock{time};
            char expected[40];
            std::snprintf(expected, sizeof expected, "%04d-%02u-%02uT%02d:%02d:%02d.%03dZ",
                          int(date.year()), unsigned(date.month()), unsigned(date.day()),
                          int(clock.hours().count()), int(clock.minutes().count()),
                          int(clock.seconds().count()), int(clock.subseconds().count()));
            EXPECT_EQ(journal::UtcTimeText(when), expected);
        }
}

} // namespace
