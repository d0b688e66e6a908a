// Limits in each type's own order: what breaks here is a pass that should fail on the line.
#include "cli/limits.h"
#include "tests/support/named_rows.h"

#include <gtest/gtest.h>

namespace cli {
namespace {

// Takes limits from text to verdict. ParseLimit reads "MIN..MAX" or a single value in a given
// type, Within compares a raw bit pattern with the result, and LimitText prints it back. One table
// pairs limits that parse with patterns and verdicts, the other holds texts that must not parse.
// The last test covers how LimitFor and LimitsFit spread a list of limits over several values.
struct WithinCase {
    const char* name;
    values::Type type;
    const char* limit;
    // Raw bits, not a number: 0xFFFF is -1 under S16 and 65535 under U16, and 0x40500000 is 3.25
    // under F32.
    std::uint32_t pattern;
    bool within;
};

const WithinCase kWithin[] = {
    {"the low end is inside", values::Type::U16, "10..20", 10, true},
    {"the high end is inside", values::Type::U16, "10..20", 20, true},
    {"one above is outside", values::Type::U16, "10..20", 21, false},
    {"one below is outside", values::Type::U16, "10..20", 9, false},
    {"a single value matches only itself", values::Type::U16, "7", 7, true},
    {"a single value refuses its neighbour", values::Type::U16, "7", 8, false},
    {"s16 FFFF is -1, inside -5..5", values::Type::S16, "-5..5", 0xFFFF, true},
    {"u16 FFFF is 65535, outside 0..5", values::Type::U16, "0..5", 0xFFFF, false},
    {"s32 compares signed", values::Type::S32, "-10..-1", 0xFFFFFFFE, true},
    {"u32 above 2^31 compares unsigned", values::Type::U32, "0..100", 0x80000000, false},
    {"f32 3.25 inside 3..3.5", values::Type::F32, "3..3.5", 0x40500000, true},
    {"f32 -1.5 outside 0..10", values::Type::F32, "0..10", 0xBFC00000, false},
    {"f32 a float limit split at its own point", values::Type::F32, "1.5..3.25", 0x40500000, true},
    {"f32 NaN is within nothing", values::Type::F32, "-inf..inf", 0x7FC00000, false},
    {"f32 infinity inside an open range", values::Type::F32, "0..inf", 0x7F800000, true},
    {"hex limits are hexadecimal", values::Type::Hex, "10..1F", 0x1A, true},
    {"bits limits are binary", values::Type::Bits, "100..111", 0x8, false},
};

TEST(Limits, ValuesAreInsideInclusiveByTheirType) {
    for (const WithinCase& c : kWithin) {
        SCOPED_TRACE(c.name);
        const auto limit = ParseLimit(c.limit, c.type);
        // An empty optional must stop the test here, since the next line dereferences it.
        ASSERT_TRUE(limit.has_value());
        EXPECT_EQ(Within(*limit, {c.type, c.pattern}), c.within);
    }
}

struct BadLimitCase {
    const char* name;
    values::Type type;
    const char* limit;
};

// Each row must yield an empty optional. A reversed range is judged in the type's own order:
// -1..-5 is refused as S16 because -5 is below -1.
const BadLimitCase kBadLimits[] = {
    {"max below min", values::Type::U16, "20..10"},
    {"signed max below min", values::Type::S16, "-1..-5"},
    {"missing max", values::Type::U16, "10.."},
    {"missing min", values::Type::U16, "..10"},
    {"not the type", values::Type::U16, "-3"},
    {"a NaN bound", values::Type::F32, "nan..1"},
    {"three dots", values::Type::U16, "1...5"},
    {"empty", values::Type::U16, ""},
};

TEST(Limits, LimitsThatHoldNothingOrAreNotTheTypeAreRefused) {
    for (const BadLimitCase& c : kBadLimits) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(ParseLimit(c.limit, c.type).has_value());
    }
}

TEST(Limits, TextIsTheValuesAsTheyPrint) {
    EXPECT_EQ(LimitText(*ParseLimit("0x10..0x20", values::Type::U16)), "16..32");
    EXPECT_EQ(LimitText(*ParseLimit("3.25", values::Type::F32)), "3.25");
    EXPECT_EQ(LimitText(*ParseLimit("-5..5", values::Type::S32)), "-5..5");
    // Hex limits are read without a 0x prefix and printed as four uppercase digits, so a becomes
    // 000A.
    EXPECT_EQ(LimitText(*ParseLimit("a..f", values::Type::Hex)), "000A..000F");
}

TEST(Limits, OneLimitForAllOrOnePerValue) {
    const Limit a = *ParseLimit("1", values::Type::U16);
    const Limit b = *ParseLimit("2", values::Type::U16);
    // With no limits the result is a null pointer, so it has to be checked before it is
    // dereferenced.
    EXPECT_EQ(LimitFor({}, 0), nullptr);
    const std::vector<Limit> one = {a};
    // Index 5 is past the end of this one-element list, so a sole limit must be reused rather than
    // indexed.
    EXPECT_EQ(*LimitFor(one, 5), a) << "one limit holds for every value";
    const std::vector<Limit> each = {a, b};
    EXPECT_EQ(*LimitFor(each, 1), b);
    EXPECT_TRUE(LimitsFit({}, 3));
    EXPECT_TRUE(LimitsFit(one, 3));
    EXPECT_TRUE(LimitsFit(each, 2));
    EXPECT_FALSE(LimitsFit(each, 3)) << "two limits for three values";
}

} // namespace
} // namespace cli
