/*
 * Builds a JSON object as text from left to right. The text starts as an open brace, the adding
 * methods write a key through key() and then their value, and finish() returns a copy with the
 * closing brace. Keys and string values pass through JsonString, which escapes them and replaces
 * malformed UTF-8. Keys are not checked for duplicates.
 */
#include "journal/json_line.h"

#include <cstdio>

namespace journal {
namespace {

// Length of the UTF-8 sequence that starts at text[i], or 0 if it is not a valid one.
std::size_t Utf8SequenceLength(std::string_view text, std::size_t i) {
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char lead = byte(i);
    std::size_t length = 0;
    // C0 and C1 could start only overlong forms, 80 to BF are continuation bytes, and F5 upward
    // lies past U+10FFFF: for these the length stays 0.
    if (lead >= 0xC2 && lead <= 0xDF)
        length = 2;
    else if (lead >= 0xE0 && lead <= 0xEF)
        length = 3;
    else if (lead >= 0xF0 && lead <= 0xF4)
        length = 4;
    // Also turns away a sequence cut off by the end of the text, so the reads below stay inside
    // it.
    if (length == 0 || i + length > text.size())
        return 0;
    for (std::size_t k = 1; k < length; ++k)
        if ((byte(i + k) & 0xC0) != 0x80)
            return 0;
    // Overlong forms, surrogates and code points past U+10FFFF.
    const unsigned char second = byte(i + 1);
    // For instance E0 80 80 is overlong, ED A0 80 would be the surrogate U+D800 and F4 90 80 80
    // would be U+110000.
    if ((lead == 0xE0 && second < 0xA0) || (lead == 0xED && second > 0x9F) ||
        (lead == 0xF0 && second < 0x90) || (lead == 0xF4 && second > 0x8F))
        return 0;
    return length;
}

void AppendEscaped(std::string& out, unsigned char c) {
    switch (c) {
    case '"':
        out += "\\\"";
        return;
    case '\\':
        out += "\\\\";
        return;
    case '\n':
        out += "\\n";
        return;
    case '\r':
        out += "\\r";
        return;
    case '\t':
        out += "\\t";
        return;
    default:
        break;
    }
    if (c < 0x20 || c == 0x7F) {
        char escaped[8];
        std::snprintf(escaped, sizeof escaped, "\\u%04x", static_cast<unsigned>(c));
        out += escaped;
    } else {
        out += static_cast<char>(c);
    }
}

} // namespace

std::string JsonString(std::string_view text) {
    std::string out = "\"";
    out.reserve(text.size() + 2);
    for (std::size_t i = 0; i < text.size();) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c < 0x80) {
            AppendEscaped(out, c);
            ++i;
        } else if (const std::size_t length = Utf8SequenceLength(text, i)) {
            out.append(text.substr(i, length));
            i += length;
        } else {
            out += "\xEF\xBF\xBD";
            // Steps over one byte, not a whole supposed sequence, so a good character after a bad
            // lead survives: C3 41 gives U+FFFD and then "A".
            ++i;
        }
    }
    out += '"';
    return out;
}

void JsonLine::key(std::string_view name) {
    // Anything beyond the opening brace means an earlier key, which needs a comma after it.
    if (text_.size() > 1)
        text_ += ',';
    text_ += JsonString(name);
    text_ += ':';
}

JsonLine& JsonLine::string(std::string_view name, std::string_view value) {
    key(name);
    text_ += JsonString(value);
    return *this;
}

JsonLine& JsonLine::number(std::string_view name, std::int64_t value) {
    key(name);
    text_ += std::to_string(value);
    return *this;
}

JsonLine& JsonLine::null(std::string_view name) {
    key(name);
    text_ += "null";
    return *this;
}

JsonLine& JsonLine::raw(std::string_view name, std::string_view json) {
    key(name);
    text_ += json;
    return *this;
}

std::string JsonLine::finish(bool newline) const {
    return text_ + (newline ? "}\n" : "}");
}

} // namespace journal
