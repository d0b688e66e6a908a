// --find: a value written in each type and order is found under that type and order first
// (or under one that reads the same registers as the same value), and nothing is found where
// no type and order gives the value.
#include "values/finder.h"
#include "values/text_registers.h"

#include <gtest/gtest.h>

namespace values {
namespace {

struct Written {
    const char* value;
    Type type;
};

// Values that no narrower type, straight-er order or earlier type reads from the same
// registers, so each must come first in its own type and order.
const Written kWritten[] = {
    {"4660", Type::U16},
    {"-2", Type::S16},
    {"305419896", Type::U32},
    {"-305419896", Type::S32},
    {"3.25", Type::F32},
    {"-1234.5", Type::F32},
    {"72623859790382856", Type::U64},
    {"-72623859790382856", Type::S64},
    {"3.25", Type::F64},
    {"-0.000123", Type::F64},
};

// Registers beyond the value: not zero, so a wider type does not read the same number.
std::vector<std::uint16_t> Registers(const Written& w, Order order) {
    const auto bits = *ParseBits(w.value, w.type);
    std::vector<std::uint16_t> words = Split(bits, Width(w.type), order);
    const std::uint16_t after[] = {0x9A5C, 0x71E3, 0x0F0F};
    for (unsigned i = 0; words.size() < kFindRegisters; ++i)
        words.push_back(after[i]);
    return words;
}

TEST(Finder, NamesTheTypeAndOrderEachValueWasWrittenInFirst) {
    int rows = 0;
    int right = 0;
    for (const Written& w : kWritten)
        for (const Order order : OrdersOf(Width(w.type))) {
            const std::string label = std::string(w.value) + " as " + TypeName(w.type) + " " +
                                      OrderName(order, Width(w.type));
            SCOPED_TRACE(label);
            const auto matches = FindValue(Registers(w, order), w.value);
            ++rows;
            ASSERT_FALSE(matches.empty());
            EXPECT_EQ(matches.front().type, w.type);
            EXPECT_EQ(matches.front().order, order);
            EXPECT_TRUE(matches.front().exact);
            right += matches.front().type == w.type && matches.front().order == order;
        }
    EXPECT_EQ(right, rows) << "the right order for every row";
}

TEST(Finder, ALineNamesTypeOrderAndValue) {
    const std::uint16_t registers[] = {0x0000, 0x4050, 0x1234, 0x5678};
    const auto matches = FindValue(registers, "3.25");
    ASSERT_EQ(matches.size(), 1u);
    EXPECT_EQ(MatchLine(matches[0]), "f32 CDAB: 3.25");
}

TEST(Finder, AFloatTypedWithMoreDigitsThanItHoldsStillMatches) {
    const std::uint16_t pi[] = {0x4049, 0x0FDB, 0x1111, 0x2222}; // f32 3.1415927
    const auto matches = FindValue(pi, "3.14159265358979");
    ASSERT_FALSE(matches.empty());
    EXPECT_EQ(MatchLine(matches.front()), "f32 ABCD: 3.1415927");
    EXPECT_TRUE(FindValue(pi, "3.1416").empty()) << "four decimals is not f32's precision";
}

TEST(Finder, AFloatOneStepOffIsFoundAfterTheExactMatches) {
    // 0x3F800001 is one f32 step above 1, so 1 is within f32 precision of it.
    const std::uint16_t registers[] = {0x0001, 0x3F80, 0x7777, 0x7777};
    const auto matches = FindValue(registers, "1");
    std::vector<std::string> lines;
    for (const Match& m : matches)
        lines.push_back(MatchLine(m));
    const std::vector<std::string> expected = {"u16 AB: 1", "s16 AB: 1",
                                               "f32 CDAB: 1.0000001 (within f32 precision)"};
    EXPECT_EQ(lines, expected);
}

TEST(Finder, SmallIntegersMatchManyTypesNarrowestFirst) {
    const std::uint16_t registers[] = {0x0001, 0x0000, 0x0000, 0x0000};
    const auto matches = FindValue(registers, "1");
    std::vector<std::string> lines;
    for (const Match& m : matches)
        lines.push_back(MatchLine(m));
    const std::vector<std::string> expected = {"u16 AB: 1",   "s16 AB: 1",       "u32 CDAB: 1",
                                               "s32 CDAB: 1", "u64 GHEFCDAB: 1", "s64 GHEFCDAB: 1"};
    EXPECT_EQ(lines, expected);
}

TEST(Finder, TextIsFoundInEitherByteOrder) {
    const std::uint16_t serial[] = {0x5841, 0x3132, 0x0000, 0x0000}; // "XA12"
    auto matches = FindValue(serial, "XA12");
    ASSERT_EQ(matches.size(), 1u);
    EXPECT_EQ(MatchLine(matches[0]), "text AB: XA12");
    matches = FindValue(serial, "AX21");
    ASSERT_EQ(matches.size(), 1u);
    EXPECT_EQ(MatchLine(matches[0]), "text BA: AX21");
}

TEST(Finder, NaNAndInfinitiesAreFoundAsSuch) {
    const std::uint16_t nan[] = {0x0000, 0x7FC0, 0x0000, 0x0000};
    ASSERT_EQ(FindValue(nan, "nan").size(), 1u);
    EXPECT_EQ(MatchLine(FindValue(nan, "nan")[0]), "f32 CDAB: nan");
    const std::uint16_t inf[] = {0xFFF0, 0x0000, 0x0000, 0x0000};
    ASSERT_EQ(FindValue(inf, "-inf").size(), 1u);
    EXPECT_EQ(MatchLine(FindValue(inf, "-inf")[0]), "f64 ABCDEFGH: -inf");
}

TEST(Finder, NothingWhereNoTypeAndOrderGivesTheValue) {
    const std::uint16_t registers[] = {0x1234, 0x5678, 0x9ABC, 0xDEF0};
    EXPECT_TRUE(FindValue(registers, "42").empty());
    EXPECT_TRUE(FindValue(registers, "3.25").empty());
    EXPECT_TRUE(FindValue(registers, "hello").empty());
    EXPECT_TRUE(FindValue(registers, "0x1234").empty()) << "a raw pattern is no value to find";
}

} // namespace
} // namespace values
