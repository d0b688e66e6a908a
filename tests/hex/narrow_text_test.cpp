// Narrow lengths and prefixes of UTF-8 form text: one byte per ASCII character, two for others.
#include "hex/narrow_text.h"

#include <gtest/gtest.h>
#include <string>

namespace {

#define ZHONG "\xE4\xB8\xAD" // 中: three UTF-8 bytes, two narrow ones
#define E_ACUTE "\xC3\xA9"   // é: two UTF-8 bytes, two narrow ones
#define EMOJI "\xF0\x9F\x98\x80"

struct NarrowCase {
    const char* name;
    const char* text;
    std::size_t length;
    const char* prefix4; // the characters that begin within four narrow bytes
};

const NarrowCase kCases[] = {
    {"Empty", "", 0, ""},
    {"AsciiIsOneEach", "12345", 5, "1234"},
    {"ShortAsciiIsWhole", "12", 2, "12"},
    {"WideCharacterCountsTwo", ZHONG "12", 4, ZHONG "12"},
    {"WideCharacterAfterTwo", "12" ZHONG "3", 5, "12" ZHONG},
    {"WideCharacterBeginningAtTheFourthIsKeptWhole", "123" ZHONG "4", 6, "123" ZHONG},
    {"TwoWideCharactersFillTheFour", ZHONG ZHONG "1", 5, ZHONG ZHONG},
    {"TwoByteCharacterCountsTwo", E_ACUTE "123", 5, E_ACUTE "12"},
    {"FourByteCharacterCountsTwo", EMOJI "123", 5, EMOJI "12"},
    {"LineBreakIsTwoAscii", "1\r\n23", 5, "1\r\n2"},
};

TEST(NarrowText, LengthAndPrefixCountNarrowBytes) {
    for (const NarrowCase& c : kCases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(NarrowLength(c.text), c.length);
        EXPECT_EQ(std::string(NarrowPrefix(c.text, 4)), c.prefix4);
    }
}

} // namespace
