// Text two characters a register: what the registers hold, what is shown of it and what JSON
// keeps, and the text a write may carry.
#include "tests/support/named_rows.h"
#include "values/text_registers.h"

#include <gtest/gtest.h>

namespace values {
namespace {

// Follows text between registers and characters in both directions. RawText unpacks two characters
// from each register in the given order, and its full result goes to ShownText, which trims and
// escapes for reading, and to TextJson, which keeps the padding. TextToRegisters goes the other
// way and gives nothing for text it cannot store.
struct TextCase {
    const char* name;
    std::vector<std::uint16_t> registers;
    Order order;
    const char* shown;
    const char* json;
};

// 0xC3A9 shows that bytes are not decoded as UTF-8: JSON gets one code point for each byte. In
// 0x225C the shown form doubles the backslash but leaves the quote, while JSON escapes both.
const TextCase kTexts[] = {
    {"high byte first", {0x4142, 0x4344}, Order::Straight, "ABCD", "\"ABCD\""},
    {"BA swaps each register's two", {0x4142, 0x4344}, Order::BytesSwapped, "BADC", "\"BADC\""},
    {"trailing NULs trimmed, kept in JSON",
     {0x4142, 0x4300, 0x0000},
     Order::Straight,
     "ABC",
     "\"ABC\\u0000\\u0000\\u0000\""},
    {"trailing spaces trimmed", {0x4F4B, 0x2020}, Order::Straight, "OK", "\"OK  \""},
    {"spaces inside stay", {0x4120, 0x4200}, Order::Straight, "A B", "\"A B\\u0000\""},
    {"an inner NUL is shown", {0x4100, 0x4200}, Order::Straight, "A\\x00B", "\"A\\u0000B\\u0000\""},
    {"bytes above 0x7F escaped", {0xC3A9}, Order::Straight, "\\xC3\\xA9", "\"\\u00c3\\u00a9\""},
    {"a quote and a backslash", {0x225C}, Order::Straight, "\"\\\\", "\"\\\"\\\\\""},
    {"all NULs show nothing",
     {0x0000, 0x0000},
     Order::Straight,
     "",
     "\"\\u0000\\u0000\\u0000\\u0000\""},
    {"odd length swapped: NUL first", {0x0041}, Order::BytesSwapped, "A", "\"A\\u0000\""},
};

TEST(TextRegisters, ShownTrimmedAndKeptWholeInJson) {
    for (const TextCase& c : kTexts) {
        SCOPED_TRACE(c.name);
        const std::string raw = RawText(c.registers, c.order);
        EXPECT_EQ(raw.size(), 2 * c.registers.size());
        EXPECT_EQ(ShownText(raw), c.shown);
        EXPECT_EQ(TextJson(raw), c.json);
    }
}

TEST(TextRegisters, WritesPadWithNulsToTheirLength) {
    // A length of 0 means the text's own length, rounded up to a whole register. The extra
    // parentheses keep the macro from splitting its arguments at the commas inside the braces.
    EXPECT_EQ(TextToRegisters("ABC", 0, Order::Straight),
              (std::vector<std::uint16_t>{0x4142, 0x4300}));
    // Padding comes before the swap: "ABC" and a NUL swap to 42 41 00 43, so the NUL lands in the
    // high byte.
    EXPECT_EQ(TextToRegisters("ABC", 0, Order::BytesSwapped),
              (std::vector<std::uint16_t>{0x4241, 0x0043}));
    EXPECT_EQ(TextToRegisters("AB", 6, Order::Straight),
              (std::vector<std::uint16_t>{0x4142, 0x0000, 0x0000}));
    EXPECT_EQ(TextToRegisters("", 2, Order::Straight), (std::vector<std::uint16_t>{0x0000}));
    EXPECT_EQ(TextRegisters(7), 4u);
    EXPECT_EQ(TextRegisters(8), 4u);
}

TEST(TextRegisters, WritesRefuseWhatRegistersOfTheLengthCannotHold) {
    EXPECT_FALSE(TextToRegisters("ABCDE", 4, Order::Straight)) << "longer than its length";
    EXPECT_FALSE(TextToRegisters("A\tB", 0, Order::Straight)) << "a control character";
    // Both bytes of this UTF-8 character are above 0x7F.
    EXPECT_FALSE(TextToRegisters("\xC3\xA9", 0, Order::Straight)) << "not ASCII";
}

} // namespace
} // namespace values
