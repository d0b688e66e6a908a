// Typed values against bit patterns of IEEE 754 and two's complement written out by hand:
// each row is the two registers as they arrive, lower address first.
#include "cli/typed_values.h"
#include "tests/support/named_rows.h"

#include <gtest/gtest.h>

namespace cli {
namespace {

using ravelin_test::PrintTo;

// Carries known bit patterns through the conversions in both directions: registers to value to
// text, and text to pattern back to registers. One table drives the full circle for each type and
// word order, and a second one feeds ParsePattern texts it must take or refuse. The remaining
// tests cover how registers split into values and the words that name types and orders.
struct PatternCase {
    const char* name;
    ValueType type;
    WordOrder order;
    std::uint16_t first;  // at the lower address
    std::uint16_t second; // unused for 16-bit types
    const char* text;     // as it prints, and as it parses back
};

// The four 3.25 rows hold the same pattern 0x40500000. ABCD has it as 4050 0000; CDAB swaps the
// words to 0000 4050; BADC swaps the bytes within each word to 5040 0000; DCBA does both, 0000
// 5040. A text here must be exactly what ValueText prints, since the same string is parsed back:
// hex needs its four digits and bits all sixteen. For the same reason the NaN row has to use the
// pattern that "nan" parses to.
const PatternCase kPatterns[] = {
    {"3.25 high word first, high byte first", ValueType::F32, WordOrder::ABCD, 0x4050, 0x0000,
     "3.25"},
    {"3.25 low word first", ValueType::F32, WordOrder::CDAB, 0x0000, 0x4050, "3.25"},
    {"3.25 bytes swapped in each word", ValueType::F32, WordOrder::BADC, 0x5040, 0x0000, "3.25"},
    {"3.25 fully reversed", ValueType::F32, WordOrder::DCBA, 0x0000, 0x5040, "3.25"},
    {"-1.5 high word first", ValueType::F32, WordOrder::ABCD, 0xBFC0, 0x0000, "-1.5"},
    {"0.1 keeps its shortest text", ValueType::F32, WordOrder::ABCD, 0x3DCC, 0xCCCD, "0.1"},
    {"quiet NaN 0x7FC00000", ValueType::F32, WordOrder::ABCD, 0x7FC0, 0x0000, "nan"},
    {"+infinity", ValueType::F32, WordOrder::ABCD, 0x7F80, 0x0000, "inf"},
    {"-infinity low word first", ValueType::F32, WordOrder::CDAB, 0x0000, 0xFF80, "-inf"},
    {"-1 as s32 in any order", ValueType::S32, WordOrder::DCBA, 0xFFFF, 0xFFFF, "-1"},
    {"-2 as s32 low word first", ValueType::S32, WordOrder::CDAB, 0xFFFE, 0xFFFF, "-2"},
    {"-2 as s32 bytes swapped", ValueType::S32, WordOrder::BADC, 0xFFFF, 0xFEFF, "-2"},
    {"s32 lowest", ValueType::S32, WordOrder::ABCD, 0x8000, 0x0000, "-2147483648"},
    {"u32 0x12345678 as 305419896", ValueType::U32, WordOrder::ABCD, 0x1234, 0x5678,
     "305419896"},
    {"u32 0x12345678 fully reversed", ValueType::U32, WordOrder::DCBA, 0x7856, 0x3412,
     "305419896"},
    {"u32 highest", ValueType::U32, WordOrder::CDAB, 0xFFFF, 0xFFFF, "4294967295"},
    {"s16 -1", ValueType::S16, WordOrder::ABCD, 0xFFFF, 0, "-1"},
    {"s16 lowest", ValueType::S16, WordOrder::ABCD, 0x8000, 0, "-32768"},
    {"u16 is unsigned", ValueType::U16, WordOrder::ABCD, 0xFFFF, 0, "65535"},
    {"hex four digits upper case", ValueType::Hex, WordOrder::ABCD, 0x00AB, 0, "00AB"},
    {"bits high bit first", ValueType::Bits, WordOrder::ABCD, 0x4050, 0, "0100000001010000"},
};

TEST(TypedValues, KnownBitPatternsReadAndWriteInEachOrder) {
    for (const PatternCase& c : kPatterns) {
        SCOPED_TRACE(c.name);
        // Width counts registers. A 16-bit type gets only the first one, as a second would read as
        // another value and break the size check below.
        const bool wide = Width(c.type) == 2;
        std::vector<std::uint16_t> registers = {c.first};
        if (wide)
            registers.push_back(c.second);
        const std::vector<TypedValue> read = FromRegisters(registers, c.type, c.order);
        ASSERT_EQ(read.size(), 1u);
        EXPECT_EQ(ValueText(read[0]), c.text);
        const auto parsed = ParsePattern(c.text, c.type);
        // This has to stop the test, because the pattern is dereferenced next.
        ASSERT_TRUE(parsed.has_value());
        const std::uint32_t patterns[] = {*parsed};
        // Writing must give back the very registers that were read, so an order that is wrong in
        // one direction only is caught here. For -2 as s32 with CDAB, 0xFFFFFFFE must go out as
        // FFFE FFFF.
        EXPECT_EQ(ToRegisters(patterns, c.type, c.order), registers);
    }
}

TEST(TypedValues, RegistersSplitIntoValuesOfTheirWidth) {
    // Two registers make a float, so five give two floats and a remainder; as hex each register is
    // a value of its own.
    const std::uint16_t registers[] = {0x4050, 0x0000, 0xBFC0, 0x0000, 0x1234};
    const std::vector<TypedValue> floats = FromRegisters(registers, ValueType::F32, WordOrder::ABCD);
    ASSERT_EQ(floats.size(), 2u) << "the lone fifth register is half a value: none";
    EXPECT_EQ(ValueText(floats[1]), "-1.5");
    EXPECT_EQ(FromRegisters(registers, ValueType::Hex, WordOrder::ABCD).size(), 5u);
}

// One text as a user may type it, with the bit pattern it must give; nullopt means the text is
// refused.
struct ParseCase {
    const char* name;
    ValueType type;
    const char* text;
    std::optional<std::uint32_t> pattern;
};

// Decimal texts must fit the range of their type, while 0x gives raw bits that need only fit its
// width. So s16 refuses 32768 but takes 0xFFFF, the pattern of -1, and refuses 0x10000 as a
// seventeenth bit. Hex digits need no 0x, and bits are read as binary: 101 is 5. A refused text
// gives no pattern at all, neither a clipped value nor the part before the junk, as 12a shows.
const ParseCase kParses[] = {
    {"u16 above 65535", ValueType::U16, "65536", std::nullopt},
    {"u16 negative", ValueType::U16, "-1", std::nullopt},
    {"u16 with a plus", ValueType::U16, "+1", std::nullopt},
    {"u16 empty", ValueType::U16, "", std::nullopt},
    {"u16 raw hex", ValueType::U16, "0x1F", 0x1F},
    {"s16 below -32768", ValueType::S16, "-32769", std::nullopt},
    {"s16 above 32767", ValueType::S16, "32768", std::nullopt},
    {"s16 -32768 is 8000", ValueType::S16, "-32768", 0x8000},
    {"s16 raw bits FFFF", ValueType::S16, "0xFFFF", 0xFFFF},
    {"s16 raw bits wider than 16", ValueType::S16, "0x10000", std::nullopt},
    {"s32 -1 is all ones", ValueType::S32, "-1", 0xFFFFFFFF},
    {"s32 above its range", ValueType::S32, "2147483648", std::nullopt},
    {"u32 above its range", ValueType::U32, "4294967296", std::nullopt},
    {"u32 trailing junk", ValueType::U32, "12a", std::nullopt},
    {"f32 3.25", ValueType::F32, "3.25", 0x40500000},
    {"f32 exponent form", ValueType::F32, "-1.5e0", 0xBFC00000},
    {"f32 out of range", ValueType::F32, "1e40", std::nullopt},
    {"f32 raw pattern", ValueType::F32, "0x7FC00001", 0x7FC00001},
    {"f32 -inf", ValueType::F32, "-inf", 0xFF800000},
    {"f32 not a number text", ValueType::F32, "three", std::nullopt},
    {"hex without 0x", ValueType::Hex, "abcd", 0xABCD},
    {"hex five digits", ValueType::Hex, "1ABCD", std::nullopt},
    {"bits binary digits", ValueType::Bits, "101", 5},
    {"bits a 2 in it", ValueType::Bits, "102", std::nullopt},
    {"bits seventeen digits", ValueType::Bits, "10000000000000000", std::nullopt},
};

TEST(TypedValues, ValuesTypedByTheUserFitTheirType) {
    for (const ParseCase& c : kParses) {
        SCOPED_TRACE(c.name);
        // Both sides are optionals, so a refusal and a pattern are checked by the same comparison.
        EXPECT_EQ(ParsePattern(c.text, c.type), c.pattern);
    }
}

TEST(TypedValues, NamesOfTypesAndOrdersAreTheOptionWords) {
    // Each word is parsed and then named again, so the two directions cannot drift apart: a name
    // changed in one of them fails here.
    for (const char* name : {"u16", "s16", "u32", "s32", "f32", "hex", "bits"}) {
        SCOPED_TRACE(name);
        const auto type = ParseValueType(name);
        ASSERT_TRUE(type.has_value());
        EXPECT_STREQ(TypeName(*type), name);
    }
    for (const char* name : {"ABCD", "CDAB", "BADC", "DCBA"}) {
        SCOPED_TRACE(name);
        const auto order = ParseWordOrder(name);
        ASSERT_TRUE(order.has_value());
        EXPECT_STREQ(OrderName(*order), name);
    }
    // Near misses must fail too: f3 is only the start of a valid word, f322 has a character too
    // many, and ABDC uses the right letters in an order that is not offered.
    EXPECT_FALSE(ParseValueType("float"));
    EXPECT_FALSE(ParseValueType("f3"));
    EXPECT_FALSE(ParseValueType("f322"));
    EXPECT_FALSE(ParseWordOrder("ABDC"));
}

TEST(TypedValues, OptionWordsInAnyCase) {
    struct TypeCase {
        const char* given;
        ValueType type;
    };
    // Upper, lower and mixed case must reach the same type. An unknown word would give an empty
    // optional, which never equals a type, so no separate check is needed.
    for (const TypeCase c : {TypeCase{"F32", ValueType::F32}, TypeCase{"U16", ValueType::U16},
                             TypeCase{"Hex", ValueType::Hex}, TypeCase{"BITS", ValueType::Bits},
                             TypeCase{"s32", ValueType::S32}}) {
        SCOPED_TRACE(c.given);
        EXPECT_EQ(ParseValueType(c.given), c.type);
    }
    struct OrderCase {
        const char* given;
        WordOrder order;
    };
    for (const OrderCase c : {OrderCase{"abcd", WordOrder::ABCD}, OrderCase{"cdab", WordOrder::CDAB},
                              OrderCase{"BaDc", WordOrder::BADC}, OrderCase{"DCBA", WordOrder::DCBA}}) {
        SCOPED_TRACE(c.given);
        EXPECT_EQ(ParseWordOrder(c.given), c.order);
    }
}

} // namespace
} // namespace cli
