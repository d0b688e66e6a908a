// Type and order names as users type them, and which widths each order name is for.
#include "values/value_types.h"

#include <gtest/gtest.h>

namespace values {
namespace {

// Checks the names and widths that the conversions build on. Type names go through TypeName and
// ParseType, and order names through OrderName and ParseOrder, each out and back and in both
// letter cases. An order name stands for an order and a width together, so the order tests carry
// both. The last test covers which orders a width has and how they are listed in a sentence.
TEST(ValueTypes, EveryTypeNameReadsBackInAnyCase) {
    for (const Type type : AllTypes()) {
        std::string upper = TypeName(type);
        for (char& c : upper)
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        SCOPED_TRACE(upper);
        EXPECT_EQ(ParseType(TypeName(type)), type);
        EXPECT_EQ(ParseType(upper), type);
    }
    EXPECT_FALSE(ParseType("float"));
    EXPECT_FALSE(ParseType("u8"));
    EXPECT_FALSE(ParseType(""));
}

TEST(ValueTypes, WidthsInRegisters) {
    // Text counts as 1 because its unit is a single register of two characters; its length belongs
    // to the point or the write, not to the type.
    const struct {
        Type type;
        unsigned width;
    } rows[] = {{Type::U16, 1},  {Type::S16, 1}, {Type::Hex, 1}, {Type::Bits, 1},
                {Type::Text, 1}, {Type::U32, 2}, {Type::S32, 2}, {Type::F32, 2},
                {Type::U64, 4},  {Type::S64, 4}, {Type::F64, 4}};
    for (const auto& row : rows) {
        SCOPED_TRACE(TypeName(row.type));
        EXPECT_EQ(Width(row.type), row.width);
    }
}

struct OrderRow {
    const char* name;
    Order order;
    unsigned width;
};

// The letters are the value's bytes from the highest, A, in the order they arrive: under GHEFCDAB,
// 0x0102030405060708 comes as 0708 0506 0304 0102.
const OrderRow kOrders[] = {
    {"AB", Order::Straight, 1},           {"BA", Order::BytesSwapped, 1},
    {"ABCD", Order::Straight, 2},         {"CDAB", Order::WordsReversed, 2},
    {"BADC", Order::BytesSwapped, 2},     {"DCBA", Order::Reversed, 2},
    {"ABCDEFGH", Order::Straight, 4},     {"GHEFCDAB", Order::WordsReversed, 4},
    {"BADCFEHG", Order::BytesSwapped, 4}, {"HGFEDCBA", Order::Reversed, 4},
};

TEST(ValueTypes, EveryOrderNameIsOneOrderOfOneWidthInAnyCase) {
    for (const OrderRow& row : kOrders) {
        SCOPED_TRACE(row.name);
        std::string lower = row.name;
        for (char& c : lower)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        for (const std::string& name : {std::string(row.name), lower}) {
            const auto parsed = ParseOrder(name);
            ASSERT_TRUE(parsed);
            EXPECT_EQ(parsed->order, row.order);
            EXPECT_EQ(parsed->width, row.width);
        }
        // Lower case is accepted, but the name given back is in capitals.
        EXPECT_STREQ(OrderName(row.order, row.width), row.name);
    }
    EXPECT_FALSE(ParseOrder("ACBD")) << "no order reverses the middle words";
    // Swaps the words of the first half alone, which is none of the four orders.
    EXPECT_FALSE(ParseOrder("CDABEFGH"));
    EXPECT_FALSE(ParseOrder(""));
}

TEST(ValueTypes, A16BitValueHasOnlyItsTwoOrders) {
    EXPECT_EQ(OrdersOf(1), (std::vector<Order>{Order::Straight, Order::BytesSwapped}));
    EXPECT_EQ(OrdersOf(2).size(), 4u);
    EXPECT_EQ(OrdersOf(4).size(), 4u);
    // The answer is an empty string and not a null pointer, so it can be printed as it is.
    EXPECT_STREQ(OrderName(Order::WordsReversed, 1), "") << "a register has no words to swap";
    EXPECT_EQ(OrderNames(1), "AB or BA");
    EXPECT_EQ(OrderNames(4), "ABCDEFGH, GHEFCDAB, BADCFEHG or HGFEDCBA");
}

} // namespace
} // namespace values
