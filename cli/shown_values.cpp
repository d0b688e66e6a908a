/*
 * Joins the raw registers of a read into typed values, checks each against its limit and renders
 * them as console lines or JSON. ShowValues builds the list and the other functions only read it.
 * Text goes its own way: all registers make one value, whose characters are in `raw` while its
 * number stays 0, and ShownText picks the right source for both kinds.
 */
#include "cli/shown_values.h"

#include "values/text_registers.h"

#include <cmath>
#include <cstdio>

namespace cli {

namespace {

std::string Hex4(unsigned word) {
    char text[8];
    std::snprintf(text, sizeof text, "%04X", word & 0xFFFFu);
    return text;
}

// Escapes nothing, so it is only for type names and limit texts; characters from a device go
// through values::TextJson.
std::string Quoted(const std::string& ascii) {
    return "\"" + ascii + "\"";
}

// For text this returns the value and a further "raw" member, so it must be placed right after
// "value": in an object.
std::string ValueJson(const ShownValue& v) {
    if (v.value.type == values::Type::Text)
        return values::TextJson(ShownText(v)) + ",\"raw\":" + values::TextJson(v.raw);
    return values::ValueJson(v.value);
}

std::string OneJson(const ShownValue& v, bool typed) {
    std::string json = "{\"address\":" + std::to_string(v.address);
    if (typed) {
        json += ",\"value\":" + ValueJson(v) + ",\"text\":" + values::TextJson(ShownText(v)) +
                ",\"type\":" + Quoted(values::TypeName(v.value.type)) + ",\"registers\":[";
        for (std::size_t k = 0; k < v.registers.size(); ++k)
            json += (k ? "," : "") + std::to_string(v.registers[k]);
        json += "]";
    } else {
        // Shows the first register only, so untyped values should be one register wide.
        json += ",\"value\":" + std::to_string(v.registers.front());
    }
    if (v.limit)
        json += ",\"expect\":" + Quoted(LimitText(*v.limit)) +
                ",\"within\":" + (v.within ? "true" : "false");
    return json + "}";
}

} // namespace

std::vector<ShownValue> ShowValues(const std::vector<RawValue>& raw, values::Type type,
                                   values::Order order, const std::vector<Limit>& limits) {
    std::vector<ShownValue> shown;
    const bool text = type == values::Type::Text;
    const std::size_t width = text ? raw.size() : values::Width(type);
    // Without the width test an empty text read, width 0, would loop for ever. A tail too short
    // for a value is dropped: 5 registers at width 2 give values at 0 and 2, and the fifth is left
    // out.
    for (std::size_t i = 0; width > 0 && i + width <= raw.size(); i += width) {
        ShownValue v;
        v.address = raw[i].address;
        for (std::size_t k = 0; k < width; ++k)
            v.registers.push_back(static_cast<std::uint16_t>(raw[i + k].value));
        v.value = {type, text ? 0 : values::FromRegisters(v.registers, type, order).front().bits};
        if (text)
            v.raw = values::RawText(v.registers, order);
        // shown.size() is the index of the value being built, as it is appended below. Limits thus
        // count values, not registers.
        if (const Limit* limit = LimitFor(limits, shown.size()); limit != nullptr) {
            v.limit = *limit;
            v.within = Within(*limit, v.value);
        }
        shown.push_back(v);
    }
    return shown;
}

std::string ShownText(const ShownValue& v) {
    return v.value.type == values::Type::Text ? values::ShownText(v.raw)
                                              : values::ValueText(v.value);
}

bool AnyOutside(const std::vector<ShownValue>& values) {
    for (const ShownValue& v : values)
        if (!v.within)
            return true;
    return false;
}

std::string TypedLine(const ShownValue& v) {
    // Room for a full 32-bit address: 2 + 8 digits + space + NUL is 12.
    char address[16];
    std::snprintf(address, sizeof address, "R %04x ", v.address);
    std::string registers;
    for (const std::uint16_t r : v.registers)
        registers += (registers.empty() ? "" : " ") + Hex4(r);
    return std::string(address) + "\xEF\xBC\x9A" + ShownText(v) + " (" + registers + ")";
}

std::string OutsideMark(const ShownValue& v) {
    return v.within || !v.limit ? "" : " outside " + LimitText(*v.limit);
}

std::string ShownValuesJson(const std::vector<ShownValue>& values, bool typed) {
    std::string json = "[";
    for (const ShownValue& v : values)
        json += (json.size() > 1 ? "," : "") + OneJson(v, typed);
    return json + "]";
}

} // namespace cli
