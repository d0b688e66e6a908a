/*
 * Groups raw registers into typed values, tests them against their limits and renders them as text
 * or JSON. The grouping comes first, and the formatting functions work on its result. Each shown
 * value keeps the registers it came from, so both forms can print the raw words beside the decoded
 * value. The JSON is put together by hand as strings.
 */
#include "cli/shown_values.h"

#include <cmath>
#include <cstdio>

namespace cli {

namespace {

std::string Hex4(unsigned word) {
    char text[8];
    // The mask holds the word to four digits, so it fits the buffer with its terminator.
    std::snprintf(text, sizeof text, "%04X", word & 0xFFFFu);
    return text;
}

// Adds quotes without escaping, so the text must hold no quote, backslash or control character.
std::string Quoted(const std::string& ascii) {
    return "\"" + ascii + "\"";
}

// The value as a JSON number: a float that is not finite has none.
std::string NumberJson(const TypedValue& v) {
    if (v.type != ValueType::F32)
        return std::to_string(IntegerOf(v));
    // JSON has no NaN or infinity; the "text" member still shows such a value.
    return std::isfinite(FloatOf(v)) ? ValueText(v) : "null";
}

std::string OneJson(const ShownValue& v, bool typed) {
    std::string json = "{\"address\":" + std::to_string(v.address);
    if (typed) {
        json += ",\"value\":" + NumberJson(v.value) + ",\"text\":" + Quoted(ValueText(v.value)) +
                ",\"type\":" + Quoted(TypeName(v.value.type)) + ",\"registers\":[";
        for (std::size_t k = 0; k < v.registers.size(); ++k)
            json += (k ? "," : "") + std::to_string(v.registers[k]);
        json += "]";
    } else {
        // Without a type the value is the first register alone, so the list must not be empty.
        json += ",\"value\":" + std::to_string(v.registers.front());
    }
    if (v.limit)
        json += ",\"expect\":" + Quoted(LimitText(*v.limit)) +
                ",\"within\":" + (v.within ? "true" : "false");
    return json + "}";
}

} // namespace

std::vector<ShownValue> ShowValues(const std::vector<RawValue>& raw, ValueType type,
                                   WordOrder order, const std::vector<Limit>& limits) {
    std::vector<ShownValue> shown;
    const unsigned width = Width(type);
    // Advances by whole values: with width 2 and 5 registers it starts at 0 and 2, and the fifth,
    // which cannot fill a value, is left out.
    for (std::size_t i = 0; i + width <= raw.size(); i += width) {
        ShownValue v;
        v.address = raw[i].address;
        for (unsigned k = 0; k < width; ++k)
            v.registers.push_back(static_cast<std::uint16_t>(raw[i + k].value));
        v.value = FromRegisters(v.registers, type, order).front();
        // The size before the push is this value's own index, so limits are matched by value and
        // not by register: registers 2 and 3 at width 2 are value 1.
        if (const Limit* limit = LimitFor(limits, shown.size()); limit != nullptr) {
            v.limit = *limit;
            v.within = Within(*limit, v.value);
        }
        shown.push_back(v);
    }
    return shown;
}

// One value outside is enough; an empty list gives false.
bool AnyOutside(const std::vector<ShownValue>& values) {
    for (const ShownValue& v : values)
        if (!v.within)
            return true;
    return false;
}

std::string TypedLine(const ShownValue& v) {
    char address[16];
    std::snprintf(address, sizeof address, "R %04x ", v.address);
    std::string registers;
    // The registers appear in the order received, whatever word order was used to decode them.
    for (const std::uint16_t r : v.registers)
        registers += (registers.empty() ? "" : " ") + Hex4(r);
    return std::string(address) + "\xEF\xBC\x9A" + ValueText(v.value) + " (" + registers + ")";
}

std::string OutsideMark(const ShownValue& v) {
    // A value without a limit gets no mark, and the limit is dereferenced only when there is one.
    return v.within || !v.limit ? "" : " outside " + LimitText(*v.limit);
}

std::string ShownValuesJson(const std::vector<ShownValue>& values, bool typed) {
    std::string json = "[";
    // A comma precedes each element but the first; an empty list gives "[]".
    for (const ShownValue& v : values)
        json += (json.size() > 1 ? "," : "") + OneJson(v, typed);
    return json + "]";
}

} // namespace cli
