#include "values/text_registers.h"

#include <cstdio>

namespace values {

namespace {

bool Printable(unsigned char c) {
    return c >= 0x20 && c < 0x7F;
}

std::string Escaped(unsigned char c, const char* form) {
    char text[8];
    std::snprintf(text, sizeof text, form, c);
    return text;
}

} // namespace

unsigned TextRegisters(unsigned characters) {
    return (characters + 1) / 2;
}

std::string RawText(std::span<const std::uint16_t> registers, Order order) {
    const bool swapped = order == Order::BytesSwapped || order == Order::Reversed;
    std::string raw;
    for (const std::uint16_t r : registers) {
        const auto high = static_cast<char>(r >> 8);
        const auto low = static_cast<char>(r & 0xFF);
        raw += swapped ? low : high;
        raw += swapped ? high : low;
    }
    return raw;
}

std::string ShownText(std::string_view raw) {
    std::size_t end = raw.size();
    while (end > 0 && (raw[end - 1] == '\0' || raw[end - 1] == ' '))
        --end;
    std::string shown;
    for (const char ch : raw.substr(0, end)) {
        const auto c = static_cast<unsigned char>(ch);
        if (c == '\\')
            shown += "\\\\";
        else if (Printable(c))
            shown += ch;
        else
            shown += Escaped(c, "\\x%02X");
    }
    return shown;
}

std::string TextJson(std::string_view raw) {
    std::string json = "\"";
    for (const char ch : raw) {
        const auto c = static_cast<unsigned char>(ch);
        if (c == '"' || c == '\\')
            json += std::string("\\") + ch;
        else if (Printable(c))
            json += ch;
        else
            json += Escaped(c, "\\u%04x");
    }
    return json + "\"";
}

std::optional<std::vector<std::uint16_t>> TextToRegisters(std::string_view text,
                                                          unsigned characters, Order order) {
    if (characters == 0)
        characters = static_cast<unsigned>(text.size());
    if (text.size() > characters)
        return std::nullopt;
    for (const char ch : text)
        if (!Printable(static_cast<unsigned char>(ch)))
            return std::nullopt;
    std::string bytes(text);
    bytes.resize(2 * TextRegisters(characters), '\0');
    const bool swapped = order == Order::BytesSwapped || order == Order::Reversed;
    std::vector<std::uint16_t> registers;
    for (std::size_t i = 0; i < bytes.size(); i += 2) {
        const auto first = static_cast<unsigned char>(bytes[i]);
        const auto second = static_cast<unsigned char>(bytes[i + 1]);
        registers.push_back(
            static_cast<std::uint16_t>(swapped ? (second << 8) | first : (first << 8) | second));
    }
    return registers;
}

} // namespace values
