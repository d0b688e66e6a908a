// Decimal text of the numeric fields: what is a whole number and what fits.
#include "dialog/number_text.h"

#include <gtest/gtest.h>
#include <optional>

namespace {

// Checks the two parsers behind the numeric fields, which return a number or an empty optional.
// Both take blanks around the number and a single sign, and refuse empty text, trailing junk and
// values their type cannot hold. The tables concentrate on the edges of each type and on near
// misses in the spelling, and each row's note goes into the failure trace.
struct ByteCase {
    const char* text;
    std::optional<int> expected;
    const char* why;
};

// The value decides, not the length or the sign: a long run of zeros before a 1 is 1, and "-0" is
// 0, while "-1" and "256" do not fit.
TEST(ParseByteText, AcceptsWholeDecimalsThatFit) {
    const ByteCase cases[] = {
        {"0", 0, "zero"},
        {"255", 255, "top of the type"},
        {"07", 7, "leading zero"},
        {"  42\t", 42, "blanks around"},
        {"+5", 5, "plus sign"},
        {"-0", 0, "minus zero is zero"},
        {"000000000000000000000001", 1, "many leading zeros"},
        {"256", std::nullopt, "one past the type"},
        {"-1", std::nullopt, "negative"},
        {"", std::nullopt, "empty"},
        {"   ", std::nullopt, "only blanks"},
        {"5x", std::nullopt, "trailing junk"},
        {"x5", std::nullopt, "leading junk"},
        {"1 2", std::nullopt, "blank inside"},
        {"+", std::nullopt, "sign alone"},
        {"- 5", std::nullopt, "blank after the sign"},
        {"0x10", std::nullopt, "hexadecimal is not decimal"},
        {"1.0", std::nullopt, "no fractions"},
        {"99999999999999999999999", std::nullopt, "far too big"},
    };
    for (const ByteCase& c : cases) {
        SCOPED_TRACE(c.why);
        const auto parsed = dlg::ParseByteText(c.text);
        // Stops the test at the first row where only one side has a value, so the comparison below
        // does not read an empty optional.
        ASSERT_EQ(parsed.has_value(), c.expected.has_value()) << '"' << c.text << '"';
        if (parsed) {
            EXPECT_EQ(*parsed, *c.expected);
        }
    }
}

// The expected value is wider than the parsed int, so both ends of the 32-bit range can be written
// as plain literals.
struct IntCase {
    const char* text;
    std::optional<long long> expected;
    const char* why;
};

// The bottom of the range has a magnitude one larger than the top, so reading "2147483648" as a
// positive int and negating it afterwards would lose -2147483648.
TEST(ParseIntText, AcceptsTheWholeSigned32BitRange) {
    const IntCase cases[] = {
        {"2147483647", 2147483647LL, "top of the type"},
        {"-2147483648", -2147483648LL, "bottom of the type"},
        {"2147483648", std::nullopt, "one past the top"},
        {"-2147483649", std::nullopt, "one past the bottom"},
        {"123", 123, "plain"},
        {" -17 ", -17, "negative with blanks"},
        {"+0", 0, "plus zero"},
        {"", std::nullopt, "empty"},
        {"12a", std::nullopt, "junk"},
        {"--1", std::nullopt, "two signs"},
        {"1\n", std::nullopt, "a line break is not a blank"},
    };
    for (const IntCase& c : cases) {
        SCOPED_TRACE(c.why);
        const auto parsed = dlg::ParseIntText(c.text);
        ASSERT_EQ(parsed.has_value(), c.expected.has_value()) << '"' << c.text << '"';
        // If both sides are empty the row has passed already, and there is no value to compare.
        if (parsed) {
            EXPECT_EQ(*parsed, *c.expected);
        }
    }
}

} // namespace
