// Values in their unit: raw x scale + offset with the decimals of the scale, and back.
#include "tests/support/named_rows.h"
#include "values/scaling.h"

#include <gtest/gtest.h>

namespace values {
namespace {

// Checks the two directions between a raw register value and its text in a unit. ScaleOf builds a
// Scale from two written decimals, because the number of decimals in the factor and offset decides
// how many the result shows. ScaledText and ScaledJson go from raw bits to text, and Unscale goes
// back to bits or to a reason for refusing. The last test checks how ParseDecimal counts those
// decimals.
Scale ScaleOf(const char* factor, const char* offset) {
    // Both optionals are dereferenced unchecked, so the factor and offset in the tables must be
    // texts ParseDecimal accepts.
    return {*ParseDecimal(factor), *ParseDecimal(offset)};
}

struct ScaledCase {
    const char* name;
    Value raw;
    const char* factor;
    const char* offset;
    const char* text;
};

// The raw value is a bit pattern with its type: 0xFFFF as s16 is -1, and -1 x 0.5 - 40 gives
// -40.5. The u64 is 2^53 + 1, which a double cannot hold, so an unscaled value must not pass
// through one. 0x3DCCCCCD is the f32 nearest 0.1.
const ScaledCase kScaled[] = {
    {"tenths keep one decimal (215 x 0.1 is no 21.500000000000004)",
     {Type::U16, 215},
     "0.1",
     "0",
     "21.5"},
    {"a whole number of tenths keeps its decimal", {Type::U16, 210}, "0.1", "0", "21.0"},
    {"an offset below zero", {Type::S16, 0xFFFF}, "0.5", "-40", "-40.5"},
    {"the offset's decimals count", {Type::U16, 3}, "2", "0.25", "6.25"},
    {"an exponent scale", {Type::U32, 1234}, "1e-3", "0", "1.234"},
    {"no scale: u64 beyond 2^53 exact",
     {Type::U64, 0x0020000000000001},
     "1",
     "0",
     "9007199254740993"},
    {"f32 to its own precision", {Type::F32, 0x3DCCCCCD}, "10", "0", "1"},
    {"f32 NaN stays nan", {Type::F32, 0x7FC00000}, "2", "0", "nan"},
    {"no negative zero", {Type::U16, 0}, "-1", "0", "0"},
};

TEST(Scaling, ShownWithTheDecimalsTheScaleGives) {
    for (const ScaledCase& c : kScaled) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ScaledText(c.raw, ScaleOf(c.factor, c.offset)), c.text);
    }
    // JSON has no NaN, so the value becomes null there while the text form says nan.
    EXPECT_EQ(ScaledJson({Type::F32, 0x7FC00000}, ScaleOf("2", "0")), "null");
    EXPECT_EQ(ScaledJson({Type::U16, 215}, ScaleOf("0.1", "0")), "21.5");
}

struct UnscaleCase {
    const char* name;
    Type type;
    const char* factor;
    const char* offset;
    const char* text;
    std::variant<std::uint64_t, std::string> result; // the bits, or a part of the refusal
};

// The offset comes off before the division: -40.5 + 40 is -0.5, and over 0.5 that is -1, or
// 0xFFFF. 21.55 would be 215.5 steps, and 6553.6 is 65536, one past u16.
const UnscaleCase kUnscaled[] = {
    {"tenths back to the raw count", Type::U16, "0.1", "0", "21.5", std::uint64_t{215}},
    {"an offset taken off first", Type::S16, "0.5", "-40", "-40.5", std::uint64_t{0xFFFF}},
    {"not a whole step", Type::U16, "0.1", "0", "21.55", "is not a whole step of 0.1"},
    {"out of the type after scaling", Type::U16, "0.1", "0", "6553.6", "is out of the u16 range"},
    {"negative for an unsigned type", Type::U16, "1", "0", "-1", "is out of the u16 range"},
    {"no scale takes the type's own text", Type::U64, "1", "0", "18446744073709551615",
     std::uint64_t{0xFFFFFFFFFFFFFFFF}},
    {"f32 scaled back", Type::F32, "10", "0", "32.5", std::uint64_t{0x40500000}},
    {"f32 out of its range", Type::F32, "1", "0", "1e39", "is out of the f32 range"},
    {"a word", Type::U16, "0.1", "0", "warm", "is not a number"},
    {"a word without a scale", Type::U16, "1", "0", "warm", "is not a number"},
};

TEST(Scaling, BackToTheRawValueOrWhyNot) {
    for (const UnscaleCase& c : kUnscaled) {
        SCOPED_TRACE(c.name);
        const auto got = Unscale(c.text, c.type, ScaleOf(c.factor, c.offset));
        if (const auto* bits = std::get_if<std::uint64_t>(&c.result)) {
            ASSERT_TRUE(std::holds_alternative<std::uint64_t>(got)) << std::get<std::string>(got);
            EXPECT_EQ(std::get<std::uint64_t>(got), *bits);
        } else {
            ASSERT_TRUE(std::holds_alternative<std::string>(got));
            // The expected refusal is a fragment that may stand anywhere in the message.
            EXPECT_NE(std::get<std::string>(got).find(std::get<std::string>(c.result)),
                      std::string::npos)
                << std::get<std::string>(got);
        }
    }
}

TEST(Scaling, DecimalsOfAWrittenNumber) {
    EXPECT_EQ(ParseDecimal("0.125")->decimals, 3);
    EXPECT_EQ(ParseDecimal("-40")->decimals, 0);
    EXPECT_EQ(ParseDecimal("25e-2")->decimals, 2);
    // The exponent uses up the one written decimal, and the count stops at 0 instead of going
    // negative.
    EXPECT_EQ(ParseDecimal("1.5e3")->decimals, 0);
    EXPECT_FALSE(ParseDecimal("1,5"));
    EXPECT_FALSE(ParseDecimal("inf")) << "a scale is finite";
    EXPECT_FALSE(ParseDecimal(""));
}

} // namespace
} // namespace values
