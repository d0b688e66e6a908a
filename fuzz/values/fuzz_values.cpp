// Arbitrary text through the values layer: the first byte picks what it is fed to. A typed
// value prints as text that parses back to its bits, a map that parses has points whose
// value columns give registers, an address is hexadecimal or a reference of one table, and
// every match of the finder reads back from the registers as it says.
#include "values/finder.h"
#include "values/references.h"
#include "values/register_map.h"
#include "values/text_registers.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

namespace {

void Check(bool condition) {
    if (!condition)
        std::abort();
}

std::vector<std::uint16_t> Words(std::string_view bytes, std::size_t n) {
    std::vector<std::uint16_t> words(n);
    for (std::size_t i = 0; i < n && 2 * i + 1 < bytes.size(); ++i)
        words[i] = static_cast<std::uint16_t>((static_cast<unsigned char>(bytes[2 * i]) << 8) |
                                              static_cast<unsigned char>(bytes[2 * i + 1]));
    return words;
}

// Eight bytes as every numeric type in every order: the text parses back to the same bits.
void TypedValues(std::string_view bytes) {
    const auto words = Words(bytes, 4);
    for (const values::Type type : values::AllTypes()) {
        if (type == values::Type::Text)
            continue;
        const unsigned width = values::Width(type);
        for (const values::Order order : values::OrdersOf(width)) {
            const values::Value v = values::FromRegisters(words, type, order).at(0);
            const std::string text = values::ValueText(v);
            const auto back = values::ParseBits(text, type);
            Check(back.has_value());
            const bool nan = values::IsFloat(type) && std::isnan(values::NumberOf(v));
            Check(nan || *back == v.bits);
        }
    }
    Check(values::ShownText(values::RawText(words, values::Order::Straight)).size() <= 32);
}

void Map(std::string_view text) {
    const auto parsed = values::ParseMap(text);
    const auto* map = std::get_if<values::RegisterMap>(&parsed);
    if (map == nullptr) {
        Check(std::get<values::MapError>(parsed).line >= 1);
        return;
    }
    for (const values::Point& p : map->points) {
        Check(p.address + values::PointWidth(p) - 1 <= 0xFFFF);
        if (!p.value)
            continue;
        const auto words = values::PointWords(p, *p.value);
        Check(std::holds_alternative<std::vector<std::uint16_t>>(words));
        Check(std::get<std::vector<std::uint16_t>>(words).size() == values::PointWidth(p));
    }
}

void Address(std::string_view text) {
    const auto parsed = values::ParseAddress(text);
    if (const auto* a = std::get_if<values::Address>(&parsed)) {
        Check(a->table.has_value() == !a->reference.empty());
        Check(!values::AddressText(*a).empty());
    } else {
        Check(!std::get<std::string>(parsed).empty());
    }
}

void Find(std::string_view bytes) {
    const auto words = Words(bytes, 4);
    const std::string_view wanted = bytes.size() > 8 ? bytes.substr(8) : std::string_view();
    for (const values::Match& m : values::FindValue(words, wanted)) {
        if (m.type == values::Type::Text)
            continue;
        const values::Value v{m.type,
                              values::Join(std::span(words).first(values::Width(m.type)), m.order)};
        Check(values::ValueText(v) == m.shown);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0)
        return 0;
    const std::string_view rest(reinterpret_cast<const char*>(data) + 1, size - 1);
    switch (data[0] % 4) {
    case 0:
        TypedValues(rest);
        break;
    case 1:
        Map(rest);
        break;
    case 2:
        Address(rest);
        break;
    default:
        Find(rest);
        break;
    }
    return 0;
}
