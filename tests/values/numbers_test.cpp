// Numbers against bit patterns of IEEE 754 and two's complement written out by hand, in every
// order its width takes. The registers of each order come from the order's name: "GHEFCDAB"
// puts bytes G and H in the first register, so the names are the oracle, not our own split.
#include "tests/support/named_rows.h"
#include "values/numbers.h"

#include <gtest/gtest.h>

namespace values {
namespace {

struct PatternCase {
    const char* name;
    Type type;
    // Narrow types use only the low bytes: for a 16-bit type A is bits 15 to 8, and for a 32-bit
    // type it is bits 31 to 24.
    std::uint64_t bits; // the value's bytes, A the highest
    const char* text;   // as it prints, and as it parses back
};

// Each row must hold in both directions, so only patterns whose text leads back to the same bits
// belong here. NaN does not, since many patterns share the text "nan", and it has its own test
// below. The row above 2^53 is 2^53 + 1, which a double cannot hold, so it fails if a u64 ever
// passes through floating point.
const PatternCase kPatterns[] = {
    {"u16 highest", Type::U16, 0xFFFF, "65535"},
    {"s16 -1", Type::S16, 0xFFFF, "-1"},
    {"s16 lowest", Type::S16, 0x8000, "-32768"},
    {"hex four digits upper case", Type::Hex, 0x00AB, "00AB"},
    {"bits high bit first", Type::Bits, 0x4050, "0100000001010000"},
    {"u32 0x12345678", Type::U32, 0x12345678, "305419896"},
    {"u32 highest", Type::U32, 0xFFFFFFFF, "4294967295"},
    {"s32 lowest", Type::S32, 0x80000000, "-2147483648"},
    {"s32 -2", Type::S32, 0xFFFFFFFE, "-2"},
    {"f32 3.25", Type::F32, 0x40500000, "3.25"},
    {"f32 0.1 keeps its shortest text", Type::F32, 0x3DCCCCCD, "0.1"},
    {"f32 -0", Type::F32, 0x80000000, "-0"},
    {"f32 +inf", Type::F32, 0x7F800000, "inf"},
    {"f32 -inf", Type::F32, 0xFF800000, "-inf"},
    {"f32 highest", Type::F32, 0x7F7FFFFF, "3.4028235e+38"},
    {"f32 smallest subnormal", Type::F32, 0x00000001, "1e-45"},
    {"u64 bytes 01..08", Type::U64, 0x0102030405060708, "72623859790382856"},
    {"u64 highest", Type::U64, 0xFFFFFFFFFFFFFFFF, "18446744073709551615"},
    {"u64 above 2^53 stays exact", Type::U64, 0x0020000000000001, "9007199254740993"},
    {"s64 lowest", Type::S64, 0x8000000000000000, "-9223372036854775808"},
    {"s64 highest", Type::S64, 0x7FFFFFFFFFFFFFFF, "9223372036854775807"},
    {"s64 -1", Type::S64, 0xFFFFFFFFFFFFFFFF, "-1"},
    {"f64 3.25", Type::F64, 0x400A000000000000, "3.25"},
    {"f64 0.1", Type::F64, 0x3FB999999999999A, "0.1"},
    {"f64 -0", Type::F64, 0x8000000000000000, "-0"},
    {"f64 +inf", Type::F64, 0x7FF0000000000000, "inf"},
    {"f64 -inf", Type::F64, 0xFFF0000000000000, "-inf"},
    {"f64 highest", Type::F64, 0x7FEFFFFFFFFFFFFF, "1.7976931348623157e+308"},
    {"f64 smallest subnormal", Type::F64, 0x0000000000000001, "5e-324"},
    {"f64 lowest", Type::F64, 0xFFEFFFFFFFFFFFFF, "-1.7976931348623157e+308"},
};

// The registers, lower address first, that an order's name says carry `bits`.
std::vector<std::uint16_t> ByName(std::uint64_t bits, unsigned width, const char* name) {
    // Turns a letter into its byte, A being the highest of the 2 * width bytes. For a width of 2,
    // A is shifted down by 24 bits, C by 8 and D by 0, so C of 0x12345678 is 0x56.
    const auto byte = [&](char letter) {
        return static_cast<unsigned>(bits >> (8 * (2 * width - 1 - (letter - 'A')))) & 0xFFu;
    };
    std::vector<std::uint16_t> registers;
    // Letters 2i and 2i + 1 name the high and low byte of register i. "CDAB" with 0x12345678 gives
    // 0x5678 and then 0x1234.
    for (unsigned i = 0; i < width; ++i)
        registers.push_back(
            static_cast<std::uint16_t>((byte(name[2 * i]) << 8) | byte(name[2 * i + 1])));
    return registers;
}

TEST(Numbers, KnownPatternsReadAndWriteInEveryOrderOfTheirWidth) {
    for (const PatternCase& c : kPatterns) {
        const unsigned width = Width(c.type);
        // OrdersOf offers only the orders that fit the width, so each pattern is tried in all of
        // them and a new order is covered without a new row.
        for (const Order order : OrdersOf(width)) {
            SCOPED_TRACE(std::string(c.name) + " " + OrderName(order, width));
            const auto registers = ByName(c.bits, width, OrderName(order, width));
            const auto read = FromRegisters(registers, c.type, order);
            // Must stop the test when it fails, because the lines after it index read[0].
            ASSERT_EQ(read.size(), 1u);
            EXPECT_EQ(read[0].bits, c.bits);
            EXPECT_EQ(ValueText(read[0]), c.text);
            // The way back starts from the text, not from the value just read, so reading and
            // writing are checked apart from each other.
            const auto parsed = ParseBits(c.text, c.type);
            ASSERT_TRUE(parsed.has_value());
            EXPECT_EQ(*parsed, c.bits);
            // ToRegisters takes a sequence of values, so the single one is wrapped in an array.
            const std::uint64_t bits[] = {*parsed};
            EXPECT_EQ(ToRegisters(bits, c.type, order), registers);
        }
    }
}

// A NaN has all exponent bits set and a fraction that is not zero, whatever its sign. The four
// patterns cover both widths, both signs and a signalling one, and all must print the same
// unsigned "nan".
TEST(Numbers, EveryNanReadsAsNanAndHasNoJsonNumber) {
    const std::uint16_t quiet32[] = {0x7FC0, 0x0000};
    // 0xFF800001 has its sign set and the top fraction bit clear, which makes it signalling. With
    // a last word of 0 it would be -inf instead.
    const std::uint16_t signalling32[] = {0xFF80, 0x0001};
    const std::uint16_t quiet64[] = {0x7FF8, 0x0000, 0x0000, 0x0000};
    const std::uint16_t negative64[] = {0xFFF8, 0x0000, 0x0000, 0x0001};
    // The arrays differ in length, two registers and four, so each is wrapped in a span to give
    // all the pairs one type.
    for (const auto& [type, registers] :
         {std::pair{Type::F32, std::span<const std::uint16_t>(quiet32)},
          std::pair{Type::F32, std::span<const std::uint16_t>(signalling32)},
          std::pair{Type::F64, std::span<const std::uint16_t>(quiet64)},
          std::pair{Type::F64, std::span<const std::uint16_t>(negative64)}}) {
        const Value v = FromRegisters(registers, type, Order::Straight).at(0);
        EXPECT_EQ(ValueText(v), "nan");
        EXPECT_EQ(ValueJson(v), "null");
        // Even against itself a NaN compares as unordered, so code that takes "not less and not
        // greater" for equality would go wrong on it.
        EXPECT_NE(Compare(v, v), std::partial_ordering::equivalent) << "NaN is unordered";
    }
    EXPECT_EQ(ValueJson({Type::F64, 0x7FF0000000000000}), "null") << "no JSON infinity";
    EXPECT_EQ(ValueJson({Type::Hex, 0x00AB}), "171") << "hex is a number in JSON";
}

// Registers left over at the end are dropped without an error: seven make one u64 with three over,
// three f32 with one over, or seven u16.
TEST(Numbers, OnlyWholeValuesComeOfAShortReply) {
    const std::uint16_t registers[] = {1, 2, 3, 4, 5, 6, 7};
    EXPECT_EQ(FromRegisters(registers, Type::U64, Order::Straight).size(), 1u);
    EXPECT_EQ(FromRegisters(registers, Type::F32, Order::Straight).size(), 3u);
    EXPECT_EQ(FromRegisters(registers, Type::U16, Order::Straight).size(), 7u);
}

// The same bits must order by type: sixty-four ones are -1 as s64, below 1, but the highest value
// as u64. Comparing raw bits would also put -0 above 0 and the negative floats above the positive
// ones.
TEST(Numbers, SignedAndFloatValuesCompareByTheirOwnOrder) {
    EXPECT_TRUE(Compare({Type::S64, 0xFFFFFFFFFFFFFFFF}, {Type::S64, 1}) < 0) << "-1 < 1";
    EXPECT_TRUE(Compare({Type::U64, 0xFFFFFFFFFFFFFFFF}, {Type::U64, 1}) > 0);
    EXPECT_TRUE(Compare({Type::F64, 0xBFF0000000000000}, {Type::F64, 0}) < 0) << "-1.0 < 0";
    EXPECT_TRUE(Compare({Type::F32, 0x80000000}, {Type::F32, 0}) == 0) << "-0 == 0";
    EXPECT_TRUE(Compare({Type::S16, 0x8000}, {Type::S16, 0x7FFF}) < 0) << "s16 lowest first";
}

struct ParseCase {
    const char* name;
    Type type;
    const char* text;
    // Without a value the text must be refused.
    std::optional<std::uint64_t> bits;
};

// A text with 0x is taken as the raw pattern even for a decimal type, as long as it fits the
// width: "0x1F" is 31 for u16, but "0x10000" needs 17 bits and is refused for s16. Most range rows
// lie one step beyond a limit. 1e40 is above the f32 maximum of about 3.4e38, yet well inside f64.
const ParseCase kParses[] = {
    {"u16 above 65535", Type::U16, "65536", std::nullopt},
    {"u16 negative", Type::U16, "-1", std::nullopt},
    {"u16 with a plus", Type::U16, "+1", std::nullopt},
    {"u16 empty", Type::U16, "", std::nullopt},
    {"u16 raw hex", Type::U16, "0x1F", 0x1F},
    {"s16 below its range", Type::S16, "-32769", std::nullopt},
    {"s16 above its range", Type::S16, "32768", std::nullopt},
    {"s16 raw bits wider than 16", Type::S16, "0x10000", std::nullopt},
    {"u32 above its range", Type::U32, "4294967296", std::nullopt},
    {"s32 above its range", Type::S32, "2147483648", std::nullopt},
    {"u64 above its range", Type::U64, "18446744073709551616", std::nullopt},
    {"u64 negative", Type::U64, "-1", std::nullopt},
    {"s64 above its range", Type::S64, "9223372036854775808", std::nullopt},
    {"s64 below its range", Type::S64, "-9223372036854775809", std::nullopt},
    {"s64 -0 is 0", Type::S64, "-0", 0},
    {"u64 raw pattern", Type::U64, "0xFFFFFFFFFFFFFFFF", 0xFFFFFFFFFFFFFFFF},
    {"u64 raw pattern wider than 64", Type::U64, "0x10000000000000000", std::nullopt},
    {"f32 out of range", Type::F32, "1e40", std::nullopt},
    {"f64 out of range", Type::F64, "1e400", std::nullopt},
    {"f64 1e40 fits", Type::F64, "1e40", 0x483D6329F1C35CA5},
    {"f64 nan", Type::F64, "nan", 0x7FF8000000000000},
    {"f64 a word", Type::F64, "three", std::nullopt},
    {"f64 trailing junk", Type::F64, "1.5x", std::nullopt},
    {"hex five digits", Type::Hex, "1ABCD", std::nullopt},
    {"bits seventeen digits", Type::Bits, "10000000000000000", std::nullopt},
    {"text is no number", Type::Text, "12", std::nullopt},
};

TEST(Numbers, ValuesATypeCannotHoldAreRefused) {
    for (const ParseCase& c : kParses) {
        SCOPED_TRACE(c.name);
        // Compares optionals, so one check serves both kinds of row: a refusal equals only a
        // refusal, and a value must match bit for bit.
        EXPECT_EQ(ParseBits(c.text, c.type), c.bits);
    }
}

} // namespace
} // namespace values
