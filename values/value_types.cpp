#include "values/value_types.h"

#include <array>
#include <cctype>

namespace values {

namespace {

struct TypeRow {
    Type type;
    const char* name;
};

constexpr TypeRow kTypes[] = {
    {Type::U16, "u16"}, {Type::S16, "s16"},   {Type::U32, "u32"},   {Type::S32, "s32"},
    {Type::F32, "f32"}, {Type::U64, "u64"},   {Type::S64, "s64"},   {Type::F64, "f64"},
    {Type::Hex, "hex"}, {Type::Bits, "bits"}, {Type::Text, "text"},
};

struct OrderRow {
    Order order;
    std::array<const char*, 3> names; // for widths 1, 2 and 4
};

constexpr OrderRow kOrders[] = {
    {Order::Straight, {"AB", "ABCD", "ABCDEFGH"}},
    {Order::WordsReversed, {"", "CDAB", "GHEFCDAB"}},
    {Order::BytesSwapped, {"BA", "BADC", "BADCFEHG"}},
    {Order::Reversed, {"", "DCBA", "HGFEDCBA"}},
};

int WidthIndex(unsigned width) {
    return width == 4 ? 2 : width == 2 ? 1 : 0;
}

bool SameWord(std::string_view a, std::string_view b) {
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) !=
            std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

std::string Listed(const std::vector<std::string>& words) {
    std::string text;
    for (std::size_t i = 0; i < words.size(); ++i)
        text += (i == 0 ? "" : i + 1 == words.size() ? " or " : ", ") + words[i];
    return text;
}

} // namespace

std::optional<Type> ParseType(std::string_view name) {
    for (const TypeRow& row : kTypes)
        if (SameWord(name, row.name))
            return row.type;
    return std::nullopt;
}

const char* TypeName(Type type) {
    for (const TypeRow& row : kTypes)
        if (type == row.type)
            return row.name;
    return "";
}

const std::vector<Type>& AllTypes() {
    static const std::vector<Type> all = [] {
        std::vector<Type> types;
        for (const TypeRow& row : kTypes)
            types.push_back(row.type);
        return types;
    }();
    return all;
}

std::string TypeNames() {
    std::vector<std::string> names;
    for (const TypeRow& row : kTypes)
        names.emplace_back(row.name);
    return Listed(names);
}

unsigned Width(Type type) {
    switch (type) {
    case Type::U64:
    case Type::S64:
    case Type::F64:
        return 4;
    case Type::U32:
    case Type::S32:
    case Type::F32:
        return 2;
    case Type::U16:
    case Type::S16:
    case Type::Hex:
    case Type::Bits:
    case Type::Text:
        break;
    }
    return 1;
}

bool IsFloat(Type type) {
    return type == Type::F32 || type == Type::F64;
}

bool IsSigned(Type type) {
    return type == Type::S16 || type == Type::S32 || type == Type::S64;
}

std::optional<NamedOrder> ParseOrder(std::string_view name) {
    for (const OrderRow& row : kOrders)
        for (const unsigned width : {1u, 2u, 4u}) {
            const std::string_view own = row.names[WidthIndex(width)];
            if (!own.empty() && SameWord(name, own))
                return NamedOrder{row.order, width};
        }
    return std::nullopt;
}

const char* OrderName(Order order, unsigned width) {
    for (const OrderRow& row : kOrders)
        if (row.order == order)
            return row.names[WidthIndex(width)];
    return "";
}

std::vector<Order> OrdersOf(unsigned width) {
    std::vector<Order> orders;
    for (const OrderRow& row : kOrders)
        if (*row.names[WidthIndex(width)] != '\0')
            orders.push_back(row.order);
    return orders;
}

std::string OrderNames(unsigned width) {
    std::vector<std::string> names;
    for (const Order order : OrdersOf(width))
        names.emplace_back(OrderName(order, width));
    return Listed(names);
}

} // namespace values
