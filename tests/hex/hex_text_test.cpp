/*
 * Holds two readings of hex text apart: ParseHex builds one number and passes over whatever is not
 * a digit, while HexTextToBytes takes digits in pairs and ends at the first pair it cannot read.
 * The formatters go the other way, from bytes to upper-case text. Tables drive most of the loops,
 * and each loop over a table names its row in the trace, so one bad row does not hide the others.
 */
#include "hex/hex_text.h"

#include <cstdint>
#include <cstdio>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

struct ParseCase {
    const char* name;
    std::string text;
    std::uint32_t value;
};

// Digits shift in from the right and the top ones fall out of 32 bits. Nine F's alone could not
// tell this from clamping at the maximum; "123456789" can, as it must leave 0x23456789.
const ParseCase kParseCases[] = {
    {"empty text", "", 0},
    {"no hex digits", "xyz -+ \r\n", 0},
    {"0x prefix: the x is skipped", "0x1F", 0x01F},
    {"comma skipped", "12,34", 0x1234},
    {"letter beyond f skipped", "R2", 2},
    {"mixed case", "aBcD", 0xABCD},
    {"blanks and line breaks skipped", " 4D\r\n00 ", 0x4D00},
    {"minus sign skipped", "-1", 1},
    {"eight digits fill 32 bits", "FFFFFFFF", 0xFFFFFFFF},
    {"nine digits wrap", "FFFFFFFFF", 0xFFFFFFFF},
    {"high digits shifted out", "123456789", 0x23456789},
};

TEST(ParseHex, LenientAndWrapping) {
    for (const ParseCase& c : kParseCases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(static_cast<std::uint32_t>(ParseHex(c.text)), c.value);
    }
}

TEST(HexDigitValue, DigitsAndEverythingElse) {
    const std::string digits = "0123456789ABCDEF";
    const std::string lower = "0123456789abcdef";
    for (std::size_t i = 0; i < digits.size(); ++i) {
        EXPECT_EQ(HexDigitValue(digits[i]), i) << digits[i];
        EXPECT_EQ(HexDigitValue(lower[i]), i) << lower[i];
    }
    // The characters just outside the digit ranges: / and : around 0-9, @ before A, ` before a,
    // and g after f. The last two bytes are negative where char is signed.
    for (const char ch : std::string("gG/:@`' \x7f\x80\xff")) {
        EXPECT_EQ(HexDigitValue(ch), 0xFF) << int{ch};
    }
}

struct BytesCase {
    const char* name;
    std::string text;
    Bytes bytes;
};

// Blanks may stand between pairs but not inside one: in "01 03 00 0 0 00" the fourth pair is "0 ",
// so the three bytes before it are kept and the rest is ignored.
const BytesCase kBytesCases[] = {
    {"blank separated frame",
     "01 03 00 00 00 0A C5 CD",
     {0x01, 0x03, 0x00, 0x00, 0x00, 0x0A, 0xC5, 0xCD}},
    {"same digits without blanks",
     "01030000000AC5CD",
     {0x01, 0x03, 0x00, 0x00, 0x00, 0x0A, 0xC5, 0xCD}},
    {"blank inside the fourth pair stops after three",
     "01 03 00 0 0 00 0A C5 CD",
     {0x01, 0x03, 0x00}},
    {"unpaired trailing digit dropped", "ABC", {0xAB}},
    {"mixed case", "a1B2", {0xA1, 0xB2}},
    {"bad first pair yields nothing", "0g12", {}},
    {"empty text", "", {}},
    {"blanks only", "   ", {}},
    {"leading and repeated blanks", "  12   34 ", {0x12, 0x34}},
    {"rendered with trailing blank", "01 06 ", {0x01, 0x06}},
    {"line break ends the conversion", "12\r\n34", {0x12}},
};

TEST(HexTextToBytes, PairsOfDigits) {
    for (const BytesCase& c : kBytesCases) {
        SCOPED_TRACE(c.name);
        // Twelve old bytes, more than any row yields, so a row passes only if the old content is
        // replaced and the size shrinks, down to nothing for empty text.
        Bytes bytes{0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE};
        HexTextToBytes(c.text, bytes);
        EXPECT_EQ(bytes, c.bytes);
    }
}

TEST(FormatHexByte, TwoUpperCaseDigits) {
    const struct {
        std::uint8_t byte;
        const char* plain;
        const char* spaced;
    } cases[] = {
        {0x00, "00", "00 "}, {0x0A, "0A", "0A "}, {0xC5, "C5", "C5 "}, {0xFF, "FF", "FF "}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.plain);
        EXPECT_EQ(FormatHexByte(c.byte), c.plain);
        EXPECT_EQ(FormatHexByteSpaced(c.byte), c.spaced);
    }
}

TEST(FormatHexBytes, EachByteAsPrintfWithOneBlankBetween) {
    const std::vector<Bytes> frames = {
        {}, {0x00}, {0x01, 0x03, 0x00, 0x00, 0x00, 0x0A, 0xC5, 0xCD}, Bytes(255, 0xAF)};
    for (const Bytes& frame : frames) {
        SCOPED_TRACE(frame.size());
        std::string expected;
        for (const std::uint8_t byte : frame) {
            char text[4];
            std::snprintf(text, sizeof text, "%02X", byte);
            // The blank goes in front of every byte but the first, so no blank trails, unlike
            // FormatHexByteSpaced.
            expected += (expected.empty() ? "" : " ") + std::string(text);
        }
        EXPECT_EQ(FormatHexBytes(frame), expected);
    }
}

} // namespace
