// The 16- and 32-bit types as ravelin-cli has long taken them, against bit patterns of IEEE
// 754 and two's complement written out by hand: each row is the two registers as they
// arrive, lower address first.
#include "tests/support/named_rows.h"
#include "values/numbers.h"

#include <gtest/gtest.h>

namespace values {
namespace {

using ravelin_test::PrintTo;

// Checks number conversion at the level of bits. FromRegisters joins registers into typed values
// in a byte order and ValueText prints them; ParseBits turns text into a bit pattern and
// ToRegisters splits that back into registers. The pattern table runs through all four in a
// circle, so an error that cancels out between reading and writing is still caught by the text in
// the middle. The parse table covers the input side alone, with its refusals, and the last two
// tests cover the words that name types and orders.
struct PatternCase {
    const char* name;
    Type type;
    Order order;
    std::uint16_t first;  // at the lower address
    std::uint16_t second; // unused for 16-bit types
    const char* text;     // as it prints, and as it parses back
};

// 3.25 is 0x40500000, so its four rows hold the same bytes in the four orders. For -2, 0xFFFFFFFE,
// reversing the words gives FFFE FFFF and swapping the bytes gives FFFF FEFF. The text must parse
// back to the same bits, so the NaN row uses 0x7FC00000, the pattern that "nan" gives; a NaN with
// other bits could not come back from that word.
const PatternCase kPatterns[] = {
    {"3.25 high word first, high byte first", Type::F32, Order::Straight, 0x4050, 0x0000, "3.25"},
    {"3.25 low word first", Type::F32, Order::WordsReversed, 0x0000, 0x4050, "3.25"},
    {"3.25 bytes swapped in each word", Type::F32, Order::BytesSwapped, 0x5040, 0x0000, "3.25"},
    {"3.25 fully reversed", Type::F32, Order::Reversed, 0x0000, 0x5040, "3.25"},
    {"-1.5 high word first", Type::F32, Order::Straight, 0xBFC0, 0x0000, "-1.5"},
    {"0.1 keeps its shortest text", Type::F32, Order::Straight, 0x3DCC, 0xCCCD, "0.1"},
    {"quiet NaN 0x7FC00000", Type::F32, Order::Straight, 0x7FC0, 0x0000, "nan"},
    {"+infinity", Type::F32, Order::Straight, 0x7F80, 0x0000, "inf"},
    {"-infinity low word first", Type::F32, Order::WordsReversed, 0x0000, 0xFF80, "-inf"},
    {"-1 as s32 in any order", Type::S32, Order::Reversed, 0xFFFF, 0xFFFF, "-1"},
    {"-2 as s32 low word first", Type::S32, Order::WordsReversed, 0xFFFE, 0xFFFF, "-2"},
    {"-2 as s32 bytes swapped", Type::S32, Order::BytesSwapped, 0xFFFF, 0xFEFF, "-2"},
    {"s32 lowest", Type::S32, Order::Straight, 0x8000, 0x0000, "-2147483648"},
    {"u32 0x12345678 as 305419896", Type::U32, Order::Straight, 0x1234, 0x5678, "305419896"},
    {"u32 0x12345678 fully reversed", Type::U32, Order::Reversed, 0x7856, 0x3412, "305419896"},
    {"u32 highest", Type::U32, Order::WordsReversed, 0xFFFF, 0xFFFF, "4294967295"},
    {"s16 -1", Type::S16, Order::Straight, 0xFFFF, 0, "-1"},
    {"s16 lowest", Type::S16, Order::Straight, 0x8000, 0, "-32768"},
    {"u16 is unsigned", Type::U16, Order::Straight, 0xFFFF, 0, "65535"},
    {"hex four digits upper case", Type::Hex, Order::Straight, 0x00AB, 0, "00AB"},
    {"bits high bit first", Type::Bits, Order::Straight, 0x4050, 0, "0100000001010000"},
};

TEST(SixteenAndThirtyTwoBits, KnownBitPatternsReadAndWriteInEachOrder) {
    for (const PatternCase& c : kPatterns) {
        SCOPED_TRACE(c.name);
        // Width counts registers. A 16-bit row must pass just one, or its unused second would be
        // read as another value and fail the size check below.
        const bool wide = Width(c.type) == 2;
        std::vector<std::uint16_t> registers = {c.first};
        if (wide)
            registers.push_back(c.second);
        const std::vector<Value> read = FromRegisters(registers, c.type, c.order);
        ASSERT_EQ(read.size(), 1u);
        EXPECT_EQ(ValueText(read[0]), c.text);
        const auto parsed = ParseBits(c.text, c.type);
        ASSERT_TRUE(parsed.has_value());
        // ToRegisters takes a sequence of patterns, hence an array of one.
        const std::uint64_t patterns[] = {*parsed};
        EXPECT_EQ(ToRegisters(patterns, c.type, c.order), registers);
    }
}

TEST(SixteenAndThirtyTwoBits, RegistersSplitIntoValuesOfTheirWidth) {
    const std::uint16_t registers[] = {0x4050, 0x0000, 0xBFC0, 0x0000, 0x1234};
    const std::vector<Value> floats = FromRegisters(registers, Type::F32, Order::Straight);
    // Five registers make two f32 values, and the rest of the division is dropped without an
    // error. As hex, one register is one value, so the same five give five.
    ASSERT_EQ(floats.size(), 2u) << "the lone fifth register is half a value: none";
    EXPECT_EQ(ValueText(floats[1]), "-1.5");
    EXPECT_EQ(FromRegisters(registers, Type::Hex, Order::Straight).size(), 5u);
}

// An empty pattern means the text must be refused.
struct ParseCase {
    const char* name;
    Type type;
    const char* text;
    std::optional<std::uint64_t> pattern;
};

// Decimal text is held to the range of the type, but 0x text is raw bits and held to the width
// alone: as s16, 32768 is refused while 0xFFFF is taken. 1ABCD needs 17 bits, one more than hex
// has. 1e40 is beyond the largest f32, about 3.4e38, and is refused instead of becoming infinity,
// though "-inf" written out is accepted.
const ParseCase kParses[] = {
    {"u16 above 65535", Type::U16, "65536", std::nullopt},
    {"u16 negative", Type::U16, "-1", std::nullopt},
    {"u16 with a plus", Type::U16, "+1", std::nullopt},
    {"u16 empty", Type::U16, "", std::nullopt},
    {"u16 raw hex", Type::U16, "0x1F", 0x1F},
    {"s16 below -32768", Type::S16, "-32769", std::nullopt},
    {"s16 above 32767", Type::S16, "32768", std::nullopt},
    {"s16 -32768 is 8000", Type::S16, "-32768", 0x8000},
    {"s16 raw bits FFFF", Type::S16, "0xFFFF", 0xFFFF},
    {"s16 raw bits wider than 16", Type::S16, "0x10000", std::nullopt},
    {"s32 -1 is all ones", Type::S32, "-1", 0xFFFFFFFF},
    {"s32 above its range", Type::S32, "2147483648", std::nullopt},
    {"u32 above its range", Type::U32, "4294967296", std::nullopt},
    {"u32 trailing junk", Type::U32, "12a", std::nullopt},
    {"f32 3.25", Type::F32, "3.25", 0x40500000},
    {"f32 exponent form", Type::F32, "-1.5e0", 0xBFC00000},
    {"f32 out of range", Type::F32, "1e40", std::nullopt},
    {"f32 raw pattern", Type::F32, "0x7FC00001", 0x7FC00001},
    {"f32 -inf", Type::F32, "-inf", 0xFF800000},
    {"f32 not a number text", Type::F32, "three", std::nullopt},
    {"hex without 0x", Type::Hex, "abcd", 0xABCD},
    {"hex five digits", Type::Hex, "1ABCD", std::nullopt},
    {"bits binary digits", Type::Bits, "101", 5},
    {"bits a 2 in it", Type::Bits, "102", std::nullopt},
    {"bits seventeen digits", Type::Bits, "10000000000000000", std::nullopt},
};

TEST(SixteenAndThirtyTwoBits, ValuesTypedByTheUserFitTheirType) {
    for (const ParseCase& c : kParses) {
        SCOPED_TRACE(c.name);
        // Both sides are optionals, so one comparison covers the accepted patterns and the
        // refusals.
        EXPECT_EQ(ParseBits(c.text, c.type), c.pattern);
    }
}

TEST(SixteenAndThirtyTwoBits, NamesOfTypesAndOrdersAreTheOptionWords) {
    for (const char* name : {"u16", "s16", "u32", "s32", "f32", "hex", "bits"}) {
        SCOPED_TRACE(name);
        const auto type = ParseType(name);
        ASSERT_TRUE(type.has_value());
        EXPECT_STREQ(TypeName(*type), name);
    }
    for (const char* name : {"ABCD", "CDAB", "BADC", "DCBA"}) {
        SCOPED_TRACE(name);
        const auto order = ParseOrder(name);
        ASSERT_TRUE(order.has_value());
        EXPECT_EQ(order->width, 2u);
        // The name depends on the width too, because one order is spelled differently for each:
        // Straight is ABCD over two registers but AB over one.
        EXPECT_STREQ(OrderName(order->order, 2), name);
    }
    EXPECT_FALSE(ParseType("float"));
    // One letter short and one too many: a name has to match as a whole, not by its beginning.
    EXPECT_FALSE(ParseType("f3"));
    EXPECT_FALSE(ParseType("f322"));
    EXPECT_FALSE(ParseOrder("ABDC"));
}

TEST(SixteenAndThirtyTwoBits, OptionWordsInAnyCase) {
    struct TypeCase {
        const char* given;
        Type type;
    };
    // Each element names its type because the loop deduces the type of the braced list from its
    // elements; bare inner braces would not compile.
    for (const TypeCase c :
         {TypeCase{"F32", Type::F32}, TypeCase{"U16", Type::U16}, TypeCase{"Hex", Type::Hex},
          TypeCase{"BITS", Type::Bits}, TypeCase{"s32", Type::S32}}) {
        SCOPED_TRACE(c.given);
        // An empty optional compares unequal to any type, so an unknown word fails here without
        // being dereferenced.
        EXPECT_EQ(ParseType(c.given), c.type);
    }
    struct OrderCase {
        const char* given;
        Order order;
    };
    for (const OrderCase c :
         {OrderCase{"abcd", Order::Straight}, OrderCase{"cdab", Order::WordsReversed},
          OrderCase{"BaDc", Order::BytesSwapped}, OrderCase{"DCBA", Order::Reversed}}) {
        SCOPED_TRACE(c.given);
        // Unlike the type check above, this reads through the optional, so each word listed has to
        // be a known order.
        EXPECT_EQ(ParseOrder(c.given)->order, c.order);
    }
}

} // namespace
} // namespace values
